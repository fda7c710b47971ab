#pragma once

#include "packing/MatchingFileList.h"

#include <QAbstractListModel>

#include <functional>
#include <string>

namespace kolvane {

// Shows the names of a MatchingFileList without copying them. The list is
// owned elsewhere; call reload() after every change to it. Names are bytes;
// displayName turns one into the text shown for it.
class FileListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using DisplayName = std::function<QString(const std::string& name)>;

    FileListModel(const MatchingFileList& list, DisplayName displayName, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The list has new entries: views forget rows, selection and scroll state.
    void reload();

private:
    const MatchingFileList& list_;
    DisplayName displayName_;
};

} // namespace kolvane
