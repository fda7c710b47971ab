#pragma once

namespace kolvane {

// What a key held down may do. The system repeats the press of a held key;
// a repeat is no new press, so it never chooses a command (two separate
// presses are two commands), while typing and moving in the extension field
// or the file list keep their repeat.
class KeyRepeat {
public:
    enum class Key { Enter, Escape, Space, Other };
    // Where the focus is when the key comes.
    enum class Target { TextField, List, Button };

    // Whether a repeated press of key (with Alt held or not) on target is dropped.
    static bool dropped(Key key, bool withAlt, Target target);
};

} // namespace kolvane
