#pragma once

#include <string>
#include <string_view>

namespace kolvane {

// What the reader of a stream can show of the program's UTF-8 text. This base
// shows everything: UTF-8 on POSIX, a console on Windows. A Windows stream
// redirected in a code page shows only what that code page holds.
class OutputEncoding {
public:
    virtual ~OutputEncoding() = default;

    // text with every character the reader cannot show written as \xhh of its
    // UTF-8 bytes (no Windows name holds a backslash, so none can pass for another).
    virtual std::string shown(std::string_view text) const { return std::string(text); }
    // The encoding as the user knows it, for a note ("932").
    virtual std::string label() const { return "UTF-8"; }
};

} // namespace kolvane
