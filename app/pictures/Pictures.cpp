/*
 * Turns XPM arrays, included inside an unnamed namespace to keep their names local, into Qt
 * pictures.
 */
#include "app/pictures/Pictures.h"

namespace kolvane {
namespace {
#include "app/pictures/folder.xpm"
#include "app/pictures/kolvane.xpm"
} // namespace

QIcon Pictures::windowIcon()
{
    return QIcon(QPixmap(kolvane_xpm));
}

QPixmap Pictures::folderPicture()
{
    return QPixmap(folder_xpm);
}

} // namespace kolvane
