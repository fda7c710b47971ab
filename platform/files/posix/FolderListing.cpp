#include "platform/files/FolderListing.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace kolvane {

namespace {

// A link counts only when it and the regular file it reaches have one owner.
bool isSameOwnerLinkToFile(int folder, const char* name, const struct stat& link)
{
    struct stat target {};
    return S_ISLNK(link.st_mode) && ::fstatat(folder, name, &target, 0) == 0 && S_ISREG(target.st_mode)
        && link.st_uid == target.st_uid;
}

// The folder closed however the listing ends.
class OpenDirectory {
public:
    explicit OpenDirectory(const std::string& path) : dir_(::opendir(path.c_str())) {}
    ~OpenDirectory()
    {
        if (dir_ != nullptr)
            ::closedir(dir_);
    }
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;
    DIR* get() const { return dir_; }

private:
    DIR* dir_;
};

} // namespace

// readdir with the types the folder reports rather than std::filesystem: no
// path is built and no call made per plain file, only for links and for
// entries of a file system that gives no type.
FileResult FolderListing::regularFiles(const std::string& folder, const NameFilter& filter,
                                       std::vector<std::string>& names, Extras* extras)
{
    const OpenDirectory dir(folder);
    if (dir.get() == nullptr)
        return FileResult::failure(errno);
    const int fd = ::dirfd(dir.get());
    const bool asides = extras != nullptr && extras->aside;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0)
                return FileResult::failure(errno);
            return FileResult::success();
        }
        const std::string_view name(entry->d_name, std::strlen(entry->d_name));
        const bool aside = asides && extras->aside(name);
        // The name decides first: most entries go no further.
        if (!aside && !filter(name))
            continue;
        unsigned char type = entry->d_type;
        struct stat info {};
        if (type == DT_UNKNOWN || type == DT_LNK) {
            if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone meanwhile
            type = S_ISREG(info.st_mode) ? DT_REG : S_ISLNK(info.st_mode) ? DT_LNK : DT_UNKNOWN;
        }
        if (aside && type != DT_LNK) {
            if (type == DT_REG)
                extras->asideNames.emplace_back(name);
            continue;
        }
        if (aside && !filter(name))
            continue;
        if (type == DT_REG) {
            names.emplace_back(name);
        } else if (type == DT_LNK && isSameOwnerLinkToFile(fd, entry->d_name, info)) {
            if (extras)
                extras->links.emplace_back(name);
            names.emplace_back(name);
        }
    }
}

} // namespace kolvane
