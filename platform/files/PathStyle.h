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
};

} // namespace kolvane
