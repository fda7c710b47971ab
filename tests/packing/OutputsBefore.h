#pragma once

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kolvane {

// Outputs of a folder as they were before a pack: the kind of thing under each
// name, a file's bytes, a link's target. A failed pack must leave each as it was.
class OutputsBefore {
public:
    OutputsBefore(const TempFolder& dir, const std::vector<std::string>& names);

    // Adds a test failure for each output that is no longer as it was.
    void expectUnchanged() const;

private:
    struct Entry {
        std::string name;
        std::filesystem::file_type type;
        std::string content;
    };
    Entry look(const std::string& name) const;

    const TempFolder& dir_;
    std::vector<Entry> entries_;
};

} // namespace kolvane
