/*
 * Creates a randomly named folder on construction and deletes it on destruction. root_ and path_
 * hold that folder as a library path and as UTF-8 text, set together once. File operations build
 * their text path through file() and convert it with native() just before touching the disk.
 * Opening a stream creates no folders, so a nested name needs makeFolder() before write().
 */
#include "tests/support/TempFolder.h"

#include "platform/files/PathStyle.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace kolvane {

namespace fs = std::filesystem;

TempFolder::TempFolder() : TempFolder(fs::temp_directory_path()) {}

TempFolder::TempFolder(const fs::path& base)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / ("kolvane-test-" + std::to_string(random() % 1000000000));
        std::error_code error;
        // False without an error when the name already exists, so a folder left by another run is
        // never adopted; another number is tried.
        if (fs::create_directory(candidate, error)) {
            root_ = candidate;
            path_ = utf8(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder under " + utf8(base));
}

TempFolder::~TempFolder()
{
    std::error_code error;
    // Tests take permissions away (and set read-only); give them back so that everything can go.
    for (auto it = fs::recursive_directory_iterator(root_, error); !error && it != fs::end(it);
         it.increment(error)) {
        std::error_code ignored;
        // Setting permissions follows links, which would alter a target outside the folder.
        // Directories get theirs back before the increment descends into them.
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(root_, error);
}

std::string TempFolder::folderText() const
{
    return path_ + PathStyle::kSeparator;
}

std::string TempFolder::file(const std::string& name) const
{
    return folderText() + name;
}

void TempFolder::write(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(native(file(name)), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late disk failure shows in the check below.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + file(name));
}

std::string TempFolder::read(const std::string& name) const
{
    std::ifstream in(native(file(name)), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file(name));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempFolder::exists(const std::string& name) const
{
    std::error_code error;
    // The link itself is examined, so a dangling link counts as existing.
    return fs::symlink_status(native(file(name)), error).type() != fs::file_type::not_found;
}

void TempFolder::makeFolder(const std::string& name) const
{
    fs::create_directories(native(file(name)));
}

fs::path TempFolder::native(const std::string& path)
{
    // char8_t text is taken as UTF-8, whatever the platform's narrow encoding.
    return fs::path(std::u8string(path.begin(), path.end()));
}

std::string TempFolder::utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace kolvane
