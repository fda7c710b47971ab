/*
 * Paths here use a slash, and names keep their case and any trailing dot or space.
 */
#include "platform/files/PathStyle.h"

#include <climits>

namespace kolvane {

const char PathStyle::kSeparator = '/';
const std::size_t PathStyle::kMaxPath = PATH_MAX;

const bool PathStyle::kNamesFoldCase = false;
const bool PathStyle::kNoTrailingDotOrSpace = false;

} // namespace kolvane
