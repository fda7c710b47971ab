#pragma once

#include <QString>

namespace kolvane {

// The program's texts ask for the Windows Shift_JIS gothic face by name; on
// this platform a metric-compatible free face stands in for it.
class FontSubstitutes {
public:
    // The family name the program's texts ask for.
    static QString gothicFamily();
    // Registers the stand-ins; call right after the application object exists.
    static void install();
};

} // namespace kolvane
