#pragma once

#include "packing/MatchingFileList.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kolvane {

// The names one fresh refresh lists in dir for extension; a refresh that fails
// adds a test failure.
inline std::vector<std::string> listedNames(const TempFolder& dir, const std::string& extension)
{
    MatchingFileList list;
    const ListRefresh result = list.refresh(dir.folderText(), extension);
    EXPECT_TRUE(result.ok()) << result.failure.reason;
    return list.names();
}

} // namespace kolvane
