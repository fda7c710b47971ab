#pragma once

namespace kolvane {

// The system's name for an open file, fixed here once: a descriptor on POSIX,
// a HANDLE (kept as void*, so that no header needs <windows.h>) on Windows.
// kNoFile is the value that names none.
#if defined(_WIN32)
using PlatformFile = void*;
inline constexpr PlatformFile kNoFile = nullptr;
#else
using PlatformFile = int;
inline constexpr PlatformFile kNoFile = -1;
#endif

} // namespace kolvane
