#include "app/qt/FileListModel.h"

#include <climits>
#include <utility>

namespace kolvane {

FileListModel::FileListModel(const MatchingFileList& list, DisplayName displayName, QObject* parent)
    : QAbstractListModel(parent), list_(list), displayName_(std::move(displayName))
{
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // A view cannot address more rows than an int holds.
    return list_.count() > static_cast<std::size_t>(INT_MAX) ? INT_MAX
                                                             : static_cast<int>(list_.count());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    // The list may change just before reload(); never read past its end.
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= list_.count())
        return {};
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    return displayName_(list_.name(static_cast<std::size_t>(index.row())));
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void FileListModel::reload()
{
    beginResetModel();
    endResetModel();
}

} // namespace kolvane
