#pragma once

#include "platform/files/FileResult.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kolvane {

// One output file that is appended to, all or nothing: it remembers how the file
// was before its first append, so that it can be put back exactly as it was.
// Never writes through a symbolic link or into anything but a regular file.
class OutputFile {
public:
    explicit OutputFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // Opens the file for appending (the first append creates it when it is
    // absent), writes all of data and closes it; each step is checked. After the
    // first append the file must still be the one that was first appended to.
    FileResult append(std::string_view data);

    // Puts the file back as it was before the first append: truncated to its old
    // size, or removed when the first append created it. Only the file that was
    // appended to is touched; one replaced since then is left alone. Does nothing
    // when no append got as far as opening the file.
    FileResult restore();

private:
    FileResult openForAppend(int& fd);

    std::string path_;
    bool opened_ = false;  // an append has opened the file: restore has work to do
    bool existed_ = false; // the file was there before the first append
    std::uint64_t oldSize_ = 0;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
};

} // namespace kolvane
