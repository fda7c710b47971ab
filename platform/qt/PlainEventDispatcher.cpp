/*
 * Sets an environment variable that Qt reads when it creates its event dispatcher.
 */
#include "platform/qt/PlainEventDispatcher.h"

#include <QByteArray>
#include <QtGlobal>

namespace kolvane {

void PlainEventDispatcher::choose()
{
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", QByteArrayLiteral("1"));
}

} // namespace kolvane
