#pragma once

#include "platform/shell/qt/ShellItem.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kolvane {

// The folder browser: the request's title above a tree of folders (no files,
// no hidden folders, children read when a branch is first opened), OK and
// Cancel. It runs no event loop of its own; QtShell shows it and waits.
class FolderBrowserDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kCaption = "フォルダの参照";
    static constexpr const char* kDesktopName = "デスクトップ";
    static constexpr const char* kHomeName = "ホーム";
    static constexpr const char* kComputerName = "コンピュータ";

    // root nullptr: the top of the namespace. With an owner the dialog is
    // window-modal to it; without one it blocks no window.
    FolderBrowserDialog(const QString& title, const ShellItem* root, QWidget* owner);

    // The item that was current when the user confirmed.
    ShellItem chosen() const { return chosen_; }

    // The top of the namespace: the desktop folder where it exists apart from
    // the home folder, the home folder otherwise.
    static ShellItem desktop();

private:
    // Adds item under parent, or as the tree's top when parent is nullptr.
    QTreeWidgetItem* addItem(QTreeWidgetItem* parent, const ShellItem& item);
    void loadChildren(QTreeWidgetItem* node);
    static ShellItem itemOf(const QTreeWidgetItem* node);
    void confirm();

    QLabel* title_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    ShellItem chosen_;
};

} // namespace kolvane
