#pragma once

#include "tests/support/TempFolder.h"

#include <string>

namespace kolvane {

// Windows-only helpers for tests over real files: attributes, and a file held
// open by "another program" without sharing.
class HeldFile {
public:
    // Opens path (UTF-8) for reading and writing and shares it with no one.
    explicit HeldFile(const std::string& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool held() const { return handle_ != nullptr; }

private:
    void* handle_ = nullptr;
};

// Sets path's attributes (FILE_ATTRIBUTE_*); true when they read back as set.
bool setAttributes(const std::string& path, unsigned long attributes);
// path (UTF-8) in the \\?\ form, for calls past MAX_PATH.
std::wstring longForm(const std::string& path);

} // namespace kolvane
