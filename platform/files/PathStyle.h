#pragma once

#include <cstddef>

namespace kolvane {

// How the platform writes paths. Each platform defines these in its own source.
struct PathStyle {
    // Between a folder and the names in it: '/' on POSIX, '\' on Windows.
    static const char kSeparator;
    // Bytes a path may take in the program's UTF-8, the terminating NUL included,
    // for the longest path the platform's file calls accept.
    static const std::size_t kMaxPath;
    // Whether names that differ only in ASCII letter case name one file, as on
    // Windows; on POSIX they are two files.
    static const bool kNamesFoldCase;
    // Whether a name may not end in a dot or a space, as on Windows, whose path
    // rules drop them so that no ordinary program can open such a file.
    static const bool kNoTrailingDotOrSpace;
};

} // namespace kolvane
