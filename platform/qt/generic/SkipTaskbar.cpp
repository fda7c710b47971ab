#include "platform/qt/SkipTaskbar.h"

namespace kolvane {

// Platforms without an X11 connection have no task-bar property to set.
void SkipTaskbar::apply(QWidget*) {}

} // namespace kolvane
