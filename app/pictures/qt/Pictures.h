#pragma once

#include <QIcon>
#include <QPixmap>

namespace kolvane {

// The program's two pictures, compiled in, each drawn at 32 x 32 and at
// 16 x 16 for where the desktop asks for the small size, in the standard
// 16-colour palette with transparent parts. Need a QGuiApplication.
class Pictures {
public:
    // The window's icon in both sizes, the same that the desktop entry installs.
    static QIcon windowIcon();
    // The yellow folder in both sizes.
    static QIcon folderIcon();
    // The 32 x 32 folder that the browse button shows.
    static QPixmap folderPicture();
};

} // namespace kolvane
