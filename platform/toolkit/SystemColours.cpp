/*
 * Each palette colour is looked up anew at every call, so a changed palette takes effect at the
 * next one. Naming the Active group keeps the result independent of window focus.
 */
#include "platform/toolkit/SystemColours.h"

#include <QGuiApplication>
#include <QPalette>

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

QColor SystemColours::inactiveTitleBar()
{
    return QColor(128, 128, 128);
}

} // namespace kolvane
