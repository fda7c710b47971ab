#pragma once

#include <string>
#include <vector>

namespace kolvane {

// Windows hands a program its command line as one text, which the C runtime
// splits by CommandLineToArgvW's rules, where \" is a quote inside the
// argument rather than its end. So "C:\my dir\" txt, which Windows PowerShell
// 5.1 writes when it completes a folder, arrives as the one operand
// `C:\my dir" txt`. No Windows path can hold ", so such an operand is taken
// the way the shell meant it.
class QuotedOperands {
public:
    // arguments with each one that holds " repaired: the text before the quote,
    // closed by \, is one argument, and the rest, split at spaces and tabs, the
    // arguments after it (each repaired the same way).
    static std::vector<std::string> repaired(const std::vector<std::string>& arguments);
};

} // namespace kolvane
