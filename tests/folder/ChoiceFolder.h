#pragma once

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace kolvane {

// A real folder: a.txt, B.TXT, c.md and a subfolder named like a match.
class ChoiceFolder : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.txt", "B.TXT", "c.md"})
            temp_.write(name, "x\n");
        temp_.makeFolder("sub.txt");
    }

    TempFolder temp_;
};

} // namespace kolvane
