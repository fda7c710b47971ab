/*
 * Gives a test its own folder on disk: the constructor makes it, file access resolves names inside
 * it, and the destructor deletes it, dropping errors where the other steps throw.
 */
#include "tests/packing/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace kolvane {

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kolvane-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so pattern names the real folder only after
    // success.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Tests take permissions away; give them back so that everything can go.
    for (auto it = fs::recursive_directory_iterator(path_, error); !error && it != fs::end(it);
         it.increment(error)) {
        // is_directory follows links, so without the symlink test a link's target elsewhere could
        // have its permissions changed. The next increment enters the folder unlocked here.
        if (it->is_directory(error) && !it->is_symlink(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path_, error);
}

void TempFolder::write(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test makes a failed final flush throw too.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + file(name));
}

std::string TempFolder::read(const std::string& name) const
{
    std::ifstream in(file(name), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file(name));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempFolder::exists(const std::string& name) const
{
    std::error_code error;
    // Links are not followed, so a dangling link still counts as existing.
    return std::filesystem::symlink_status(file(name), error).type() != std::filesystem::file_type::not_found;
}

} // namespace kolvane
