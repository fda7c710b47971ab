#pragma once

#include <QObject>

class QAbstractButton;
class QEvent;

namespace kolvane {

// A push button that acts on its access key at once. Qt answers an access key
// by animating a click: the button shows pressed for 100 ms and only then
// clicks. Here the click comes first and the pressed look follows for that
// moment. An ambiguous access key (two buttons with one letter) keeps Qt's
// handling: the focus moves between them.
class InstantAccessKey : public QObject {
    Q_OBJECT

public:
    // The filter belongs to the button and goes with it.
    static void install(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit InstantAccessKey(QAbstractButton* button);
};

} // namespace kolvane
