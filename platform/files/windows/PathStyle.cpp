#include "platform/files/PathStyle.h"

namespace kolvane {

const char PathStyle::kSeparator = '\\';
// The long-path limit is 32,767 UTF-16 units; in UTF-8 each unit takes at most
// three bytes (a surrogate pair, two units, takes four).
const std::size_t PathStyle::kMaxPath = 3 * 32767 + 1;

const bool PathStyle::kNamesFoldCase = true;
const bool PathStyle::kNoTrailingDotOrSpace = true;

} // namespace kolvane
