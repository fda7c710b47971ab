#pragma once

#include <windows.h>

#include <utility>

namespace kolvane {

// Owns one handle of the system and frees it, as Free frees its kind, when it
// goes out of scope or is replaced. The value a kind's calls give for "none"
// (nullptr; INVALID_HANDLE_VALUE where NoneIsInvalid) holds nothing and is
// never freed. Files, whose close is checked, have FileHandle instead.
template <typename Handle, typename Free, bool NoneIsInvalid = false>
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(Handle handle) : handle_(handle) {}
    ~OwnedHandle() { reset(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.release()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept
    {
        reset(other.release());
        return *this;
    }

    bool valid() const { return handle_ != none(); }
    Handle get() const { return handle_; }
    // Where a call that hands back a new handle through a pointer puts it; the
    // one held before is freed first.
    Handle* receive()
    {
        reset();
        return &handle_;
    }
    Handle release() { return std::exchange(handle_, none()); }
    void reset(Handle handle = none())
    {
        const Handle old = std::exchange(handle_, handle);
        if (old != none())
            Free{}(old);
    }

private:
    static Handle none()
    {
        if constexpr (NoneIsInvalid)
            return INVALID_HANDLE_VALUE;
        else
            return Handle{};
    }

    Handle handle_ = none();
};

struct KernelHandleFree {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
struct FindHandleFree {
    void operator()(HANDLE handle) const { FindClose(handle); }
};
struct LocalMemoryFree {
    void operator()(void* memory) const { LocalFree(memory); }
};

// A process's or thread's token (OpenProcessToken).
using OwnedToken = OwnedHandle<HANDLE, KernelHandleFree>;
// A search of FindFirstFileExW, which gives INVALID_HANDLE_VALUE for none.
using OwnedFind = OwnedHandle<HANDLE, FindHandleFree, true>;
// Memory the system allocated for the caller to give back with LocalFree
// (FormatMessageW, ConvertSidToStringSidW, GetSecurityInfo).
template <typename T>
using OwnedLocal = OwnedHandle<T*, LocalMemoryFree>;

} // namespace kolvane
