/*
 * Decides by owner whether a link may be followed and whether a file counts as the process's own.
 * Both questions get their answers from SystemQueries and pass a failed query on as a failure, not
 * as a no.
 */
#include "platform/files/windows/FileOwner.h"

#include "platform/files/windows/SystemQueries.h"

#include <algorithm>

namespace kolvane {

FileResultOr<bool> FileOwner::linkMayReach(PlatformFile link, PlatformFile target)
{
    const SystemQueries& queries = SystemQueries::current();
    const FileResultOr<std::string> linkOwner = queries.ownerOf(link);
    if (!linkOwner.ok())
        return linkOwner.result();
    const FileResultOr<std::string> targetOwner = queries.ownerOf(target);
    if (!targetOwner.ok())
        return targetOwner.result();
    // Without this, two unknown owners would compare equal below and let the link through.
    if (linkOwner->empty() || targetOwner->empty())
        return false;
    if (*linkOwner == *targetOwner)
        return true;
    const FileResultOr<SystemQueries::Process> process = queries.process();
    if (!process.ok())
        return process.result();
    const auto ours = [&process](const std::string& owner) {
        return owner == process->user || owner == process->newFileOwner
            || std::find(process->groups.begin(), process->groups.end(), owner) != process->groups.end();
    };
    // Different owners pass only when both belong to the process: its user and one of its groups
    // do, its user and a stranger do not.
    return ours(*linkOwner) && ours(*targetOwner);
}

FileResult FileOwner::isOurs(PlatformFile file, bool& ours)
{
    ours = false;
    const SystemQueries& queries = SystemQueries::current();
    const FileResultOr<SystemQueries::Process> process = queries.process();
    if (!process.ok())
        return process.result();
    const FileResultOr<std::string> owner = queries.ownerOf(file);
    if (!owner.ok())
        return owner.result();
    // Narrower than linkMayReach(): membership in the owning group is not enough.
    ours = !owner->empty() && (*owner == process->user || *owner == process->newFileOwner);
    return FileResult::success();
}

} // namespace kolvane
