#include "packing/PackJournal.h"

#include "packing/NameDigest.h"

#include "platform/files/NameCase.h"

namespace kolvane {

namespace {

constexpr char kHex[] = "0123456789abcdef";

bool keptAsIs(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
        || byte == '-' || byte == '_' || byte >= 0x80;
}

} // namespace

std::string PackJournal::nameFor(std::string_view extension)
{
    // Extensions the file system takes for one name share one output, and so one journal.
    const std::string folded = NameCase::fold(extension);
    std::string name(kPrefix);
    for (const char c : folded) {
        const auto byte = static_cast<unsigned char>(c);
        if (keptAsIs(byte)) {
            name.push_back(c);
        } else {
            name.push_back('%');
            name.push_back(kHex[byte >> 4]);
            name.push_back(kHex[byte & 0xF]);
        }
    }
    if (name.size() <= kNameLimit)
        return name;
    // '~' is always escaped above, so this form never equals an escaped one.
    return std::string(kPrefix).append("~").append(NameDigest::hexOf(folded));
}

bool PackJournal::isJournalName(std::string_view name)
{
    return name.size() > kPrefix.size() && name.starts_with(kPrefix) && name.find('.') == std::string_view::npos;
}

bool PackJournal::sameName(std::string_view a, std::string_view b)
{
    return NameCase::equal(a, b);
}

} // namespace kolvane
