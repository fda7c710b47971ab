#include "platform/qt/InstantAccessKey.h"

#include <QAbstractButton>
#include <QPointer>
#include <QShortcutEvent>
#include <QTimer>

namespace kolvane {
namespace {

// As long as Qt shows a button pressed for an animated click.
constexpr int kPressedLookMs = 100;

} // namespace

InstantAccessKey::InstantAccessKey(QAbstractButton* button) : QObject(button)
{
}

void InstantAccessKey::install(QAbstractButton* button)
{
    button->installEventFilter(new InstantAccessKey(button));
}

bool InstantAccessKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Shortcut)
        return false;
    auto* button = static_cast<QAbstractButton*>(watched);
    if (static_cast<QShortcutEvent*>(event)->isAmbiguous() || !button->isEnabled() || button->isDown())
        return false;
    // The click may run a long command, or close the window and with it the button.
    const QPointer<QAbstractButton> guard(button);
    button->click();
    if (guard && guard->isVisible()) {
        guard->setDown(true);
        QTimer::singleShot(kPressedLookMs, guard, [guard] {
            if (guard)
                guard->setDown(false);
        });
    }
    return true;
}

} // namespace kolvane
