#pragma once

namespace kolvane {

// The event loop without GLib. A pack lets the window's pending events run after
// every file; Qt's GLib-based dispatcher takes several times as long for that turn
// as its own, enough to slow a pack of many small files by a third. Nothing here
// needs GLib's main context: no GTK dialog is ever shown.
class PlainEventDispatcher {
public:
    // Must run before the application object is built, which picks the dispatcher.
    // A QT_NO_GLIB the user has set, even empty (GLib wanted), is left as it is.
    static void choose();
};

} // namespace kolvane
