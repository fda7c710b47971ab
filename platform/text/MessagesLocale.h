#pragma once

namespace kolvane {

// The POSIX locale for messages, as the locale variables name it.
class MessagesLocale {
public:
    // The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty names
    // the locale for messages (XBD 8.2); it is Japanese when it is "ja" or starts
    // with "ja_", "ja." or "ja@". Null stands for a variable that is not set.
    static bool japanese(const char* lcAll, const char* lcMessages, const char* lang);
    // The same for this process's environment.
    static bool japanese();
};

} // namespace kolvane
