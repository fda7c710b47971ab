#include "packing/RefreshCommand.h"

#include "packing/PackMessages.h"

namespace kolvane {

ListRefresh RefreshCommand::refresh(PackWindow& window)
{
    const ListRefresh result =
        window.packState().fileList.refresh(window.folderText(), window.extensionText());
    window.fileListRefreshed();
    return result;
}

void RefreshCommand::re_select_Click(PackWindow& window)
{
    const ListRefresh result = refresh(window);
    if (!result.ok)
        window.showMessage(PackMessages::folderUnreadable(window.folderText(), result.reason));
}

} // namespace kolvane
