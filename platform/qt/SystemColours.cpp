#include "platform/qt/SystemColours.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace kolvane {

QColor SystemColours::dialog()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
}

QColor SystemColours::window()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
}

QColor SystemColours::windowText()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
}

namespace {

// Relative luminance and contrast ratio as the web accessibility guidelines define them.
double luminance(const QColor& colour)
{
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

QColor SystemColours::greyText()
{
    // A little above the mark, so that the edges of smoothed glyphs count too.
    constexpr double kWanted = 4.6;
    const QColor background = window();
    const QColor text = windowText();
    QColor grey(109, 109, 109);
    // Towards the window's own text colour, which is readable by definition.
    for (int step = 1; step <= 10 && contrast(grey, background) < kWanted; ++step) {
        const double t = step / 10.0;
        grey = QColor::fromRgbF(float(0.43 * (1 - t) + text.redF() * t), float(0.43 * (1 - t) + text.greenF() * t),
                                float(0.43 * (1 - t) + text.blueF() * t));
    }
    return grey;
}

QColor SystemColours::inactiveTitleBar()
{
    return QColor(128, 128, 128);
}

} // namespace kolvane
