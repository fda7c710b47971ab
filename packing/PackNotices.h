#pragma once

#include "packing/PackRecovery.h"

#include <string>
#include <vector>

namespace kolvane {

class PackWindow;

// What a command meets on its way about files at journals' names and about
// interrupted packs put back: gathered while the command runs, and told to the
// window when it ends (tell), each once. The window's state holds one, so that
// a name left alone is told once in the window's life.
class PackNotices {
public:
    // What putting back an interrupted pack came to.
    void add(const PackRecovery::Result& result);
    // The command's own refusal names the file at path (a journal's name it may
    // not use): that tells it, and it counts as told.
    void namedByRefusal(const std::string& path);
    // Interrupted packs whose outputs were left as they are since the window
    // began (another program changed them).
    int outputsLeftAlone() const { return outputsLeftAlone_; }

    // Tells the window what was gathered since the last tell: each recovery in a
    // notice of its own, in order, and every name left alone together in one.
    void tell(PackWindow& window);

private:
    bool told(const std::string& path) const;

    std::vector<PackRecovery::Result> pending_;
    std::vector<std::string> namesTold_; // names left alone, in the window's life
    int outputsLeftAlone_ = 0;
};

} // namespace kolvane
