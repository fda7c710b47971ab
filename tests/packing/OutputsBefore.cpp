/*
 * Records what stands under each given name when the object is made, then looks at the same names
 * again and compares. Both passes go through one function, so a difference comes from the folder.
 */
#include "tests/packing/OutputsBefore.h"

#include <gtest/gtest.h>

namespace kolvane {

namespace fs = std::filesystem;

OutputsBefore::OutputsBefore(const TempFolder& dir, const std::vector<std::string>& names)
    : dir_(dir)
{
    for (const std::string& name : names)
        entries_.push_back(look(name));
}

OutputsBefore::Entry OutputsBefore::look(const std::string& name) const
{
    const fs::path path = TempFolder::native(dir_.file(name));
    // symlink_status does not follow a link, and a missing name gives not_found instead of
    // throwing, so an absent output must stay absent.
    Entry entry{name, fs::symlink_status(path).type(), {}};
    if (entry.type == fs::file_type::regular)
        entry.content = dir_.read(name);
    else if (entry.type == fs::file_type::symlink)
        entry.content = TempFolder::utf8(fs::read_symlink(path));
    return entry;
}

void OutputsBefore::expectUnchanged() const
{
    for (const Entry& before : entries_) {
        const Entry now = look(before.name);
        EXPECT_EQ(now.type, before.type) << before.name;
        EXPECT_EQ(now.content, before.content) << before.name;
    }
}

} // namespace kolvane
