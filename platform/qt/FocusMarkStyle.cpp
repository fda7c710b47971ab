/*
 * Draws a dotted focus rectangle on top of whatever the underlying style paints. Push buttons get
 * it after their normal drawing, while the style's own focus frame is replaced for other widgets
 * and suppressed for buttons, so a button never carries two marks. Both paths end in the same
 * pixel-drawing routine.
 */
#include "platform/qt/FocusMarkStyle.h"

#include <QAbstractButton>
#include <QPainter>
#include <QStyleOption>

namespace kolvane {

FocusMarkStyle::FocusMarkStyle() = default;

void FocusMarkStyle::drawFocusMark(QPainter* painter, const QRect& rect, const QColor& colour)
{
    if (rect.width() < 1 || rect.height() < 1)
        return;
    // Pixel by pixel: a dash pattern would be scaled, joined or smoothed.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(colour);
    const auto dot = [&](int x, int y) {
        // Parity is counted from the rectangle's own corner, so the pattern moves with it. In a 4
        // by 3 rectangle at 0,0 the top row gets x = 0 and 2, and the right side gets y = 1, since
        // 3 + 1 is even.
        if (((x - rect.left()) + (y - rect.top())) % 2 == 0)
            painter->drawPoint(x, y);
    };
    for (int x = rect.left(); x <= rect.right(); ++x) {
        dot(x, rect.top());
        dot(x, rect.bottom());
    }
    // The corners belong to the rows above, so the sides start and stop one pixel inside.
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        dot(rect.left(), y);
        dot(rect.right(), y);
    }
    painter->restore();
}

void FocusMarkStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_PushButton && option->state.testFlag(State_HasFocus)) {
        const QRect face = option->rect.adjusted(kButtonInset, kButtonInset, -kButtonInset, -kButtonInset);
        drawFocusMark(painter, face, option->palette.color(QPalette::ButtonText));
    }
}

void FocusMarkStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    if (element != PE_FrameFocusRect) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Callers ask for it only while they have the focus. Push buttons get
    // their mark above, at the classic place.
    if (qobject_cast<const QAbstractButton*>(widget))
        return;
    const bool selected = option->state.testFlag(State_Selected);
    drawFocusMark(painter, option->rect,
                  option->palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
}

} // namespace kolvane
