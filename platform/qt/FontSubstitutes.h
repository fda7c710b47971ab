#pragma once

#include <QString>

namespace kolvane {

// The program's texts ask for the Windows Shift_JIS gothic face by name; on
// this platform a metric-compatible free face stands in for it.
class FontSubstitutes {
public:
    // Registers the stand-ins for gothicFamily, the Windows face's name; call
    // right after the application object exists.
    static void install(const QString& gothicFamily);
};

} // namespace kolvane
