#pragma once

#include <QIcon>
#include <QPixmap>

namespace kolvane {

// The program's two pictures, compiled in. Both are 32 x 32, drawn in the
// standard 16-colour palette with transparent parts. Need a QGuiApplication.
class Pictures {
public:
    // The window's icon, the same that the desktop entry installs.
    static QIcon windowIcon();
    // The yellow folder on the browse button.
    static QPixmap folderPicture();
};

} // namespace kolvane
