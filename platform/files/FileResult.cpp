#include "platform/files/FileResult.h"

#include <cstring>

namespace kolvane {

FileResult FileResult::failure(int errorNumber)
{
    return {false, std::strerror(errorNumber)};
}

} // namespace kolvane
