#pragma once

#include <string>
#include <string_view>

namespace kolvane {

// SHA-256 of a name, as 64 lower-case hex digits: a fixed-length stand-in for
// a name too long to be used as it is, which no two names share in practice.
class NameDigest {
public:
    static std::string hexOf(std::string_view bytes);
};

} // namespace kolvane
