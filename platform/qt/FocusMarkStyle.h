#pragma once

#include <QProxyStyle>

namespace kolvane {

// The application's style with the classic focus mark: a dotted rectangle,
// one pixel on and one off, inside the face of the focused push button and
// around the current entry of a focused item view, drawn whenever they have
// the focus and not only after a key moved it there. Without it a focused push
// button looks exactly like the default one. Set it on the widgets that need
// it; it follows whatever the application's style is.
class FocusMarkStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Pixels between a button's edge and its focus rectangle.
    static constexpr int kButtonInset = 3;

    FocusMarkStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // Draws the dotted rectangle along the inside of rect.
    static void drawFocusMark(QPainter* painter, const QRect& rect, const QColor& colour);
};

} // namespace kolvane
