#pragma once

#include "packing/MatchingFileList.h"

#include <QAbstractListModel>

namespace kolvane {

// Shows the names of a MatchingFileList without copying them. The list is
// owned elsewhere; call reload() after every change to it.
class FileListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit FileListModel(const MatchingFileList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The list has new entries: views forget rows, selection and scroll state.
    void reload();

private:
    const MatchingFileList& list_;
};

} // namespace kolvane
