/*
 * Builds the icons and the button's picture from XPM arrays compiled into this unit.
 */
#include "app/pictures/qt/Pictures.h"

namespace kolvane {
namespace {
#include "app/pictures/folder-16.xpm"
#include "app/pictures/folder.xpm"
#include "app/pictures/kolvane-16.xpm"
#include "app/pictures/kolvane.xpm"

// With both pixmaps in one icon, Qt can serve a 16 x 16 request from the small drawing instead of
// shrinking the large one.
QIcon bothSizes(const char* const* large, const char* const* small)
{
    QIcon icon;
    icon.addPixmap(QPixmap(large));
    icon.addPixmap(QPixmap(small));
    return icon;
}

} // namespace

QIcon Pictures::windowIcon()
{
    return bothSizes(kolvane_xpm, kolvane_16_xpm);
}

QIcon Pictures::folderIcon()
{
    return bothSizes(folder_xpm, folder_16_xpm);
}

QPixmap Pictures::folderPicture()
{
    return QPixmap(folder_xpm);
}

} // namespace kolvane
