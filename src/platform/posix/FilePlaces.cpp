/*
 * Resolves a path to a Place, which holds an open descriptor of its folder and the last name.
 * Later opens and stats then go through openat and fstatat relative to that descriptor and never
 * follow a final link. locate walks symbolic links itself, follows one only when mayFollow allows
 * it, and rebuilds the path from each target. writableByOthers describes, as a message phrase, who
 * besides the user or root could change an open file, judged from its owner, mode bits and POSIX
 * ACL. The remaining helpers read, write, sync and copy extended attributes by descriptor.
 */
#include "platform/posix/FilePlaces.h"

#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace FilePlaces {

// Leaves -1 behind so that the moved-from Place's destructor closes nothing.
Place::Place(Place&& other) noexcept
    : folderFd_(std::exchange(other.folderFd_, -1)), folder_(std::move(other.folder_)),
      name_(std::move(other.name_)) {}

Place& Place::operator=(Place&& other) noexcept {
    // The self-check keeps a self-move from closing the descriptor it would then keep.
    if (this != &other) {
        // The descriptor held before is closed, since the incoming one replaces it.
        if (folderFd_ >= 0)
            ::close(folderFd_);
        folderFd_ = std::exchange(other.folderFd_, -1);
        folder_ = std::move(other.folder_);
        name_ = std::move(other.name_);
    }
    return *this;
}

Place::~Place() {
    if (folderFd_ >= 0)
        ::close(folderFd_);
}

QByteArray Place::path() const {
    // Example: folder "/" and name "etc" give "/etc", not "//etc"; folder "a" gives "a/etc".
    return folder_ == "/" ? folder_ + name_ : folder_ + '/' + name_;
}

int Place::open(int flags, mode_t mode) const {
    // O_NOFOLLOW makes the open fail when the final name is a symbolic link, so a link put there
    // after locate is not followed.
    return ::openat(folderFd_, name_.constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
}

bool Place::status(struct stat* st) const {
    // Stats the link itself, not its target, so that locate can see S_ISLNK.
    return ::fstatat(folderFd_, name_.constData(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

namespace {

// A link is followed where its maker is the user or the administrator, or where nobody but the
// folder's owner can have put it there: as the kernel's protected_symlinks rule, and stricter
// in a folder that a group may write.
bool mayFollow(const struct stat& link, const struct stat& folder) {
    if (link.st_uid == ::geteuid() || link.st_uid == 0)
        return true;
    // Example: a link owned by user 1001 in a folder of 1001 with mode 0755 is followed; with mode
    // 0775 it is not.
    return link.st_uid == folder.st_uid && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    // Example: "notes.txt" gives ".", "/etc" gives "/", "a/b/c" gives "a/b".
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

LwError notFollowed(uid_t owner) {
    return {LwError::PermissionDenied,
            QStringLiteral("Not followed: the file is a link that another user (%1) made")
                .arg(userName(owner))};
}

// Falls back to the numeric id when the group database has no entry, as userName does for users.
QString groupName(gid_t gid) {
    const group* entry = ::getgrgid(gid);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
}

// A user private group: named as the user, the user's own primary group, with no other member.
bool isOwnGroup(gid_t gid) {
    const passwd* user = ::getpwuid(::geteuid());
    if (!user || user->pw_gid != gid)
        return false;
    const QByteArray userName(user->pw_name);
    const group* entry = ::getgrgid(gid);
    if (!entry || userName != entry->gr_name)
        return false;
    // Any listed member other than the user makes the group shared, so its write bit counts as
    // someone else's.
    for (char** member = entry->gr_mem; *member; ++member) {
        if (userName != *member)
            return false;
    }
    return true;
}

// The entries of a POSIX ACL as the kernel stores it in system.posix_acl_access.
struct AclEntry {
    quint16 tag;
    quint16 perm;
    quint32 id;
};
// Entries with any other tag are never matched below; the owner and everyone else are judged from
// st_uid and the mode bits.
constexpr quint16 AclUser = 0x02, AclGroupObj = 0x04, AclGroup = 0x08, AclMask = 0x10;
constexpr quint16 AclWrite = 0x02;

std::vector<AclEntry> aclOf(int fd) {
    std::vector<AclEntry> entries;
    char buffer[4096];
    const ssize_t size = ::fgetxattr(fd, "system.posix_acl_access", buffer, sizeof buffer);
    // A missing attribute, any error, or a value too large for the buffer leaves the list empty,
    // and the caller then uses the mode bits alone.
    if (size < 4)
        return entries;
    // The value is a 4-byte header and then 8-byte entries; a trailing partial entry is ignored.
    // Example: size 28 gives entries at 4, 12 and 20.
    for (ssize_t at = 4; at + 8 <= size; at += 8) {
        AclEntry entry{};
        std::memcpy(&entry.tag, buffer + at, 2);
        std::memcpy(&entry.perm, buffer + at + 2, 2);
        std::memcpy(&entry.id, buffer + at + 4, 4);
        entries.push_back(entry);
    }
    return entries;
}

} // namespace

LwError locate(const QByteArray& path, Place* place, bool followLinks) {
    // On success place takes over the folder descriptor; on any error place is left as it was.
    QByteArray current = path;
    // As many links as the kernel follows in one path.
    for (int hop = 0; hop <= 40; ++hop) {
        Place here;
        here.folder_ = folderOf(current);
        here.name_ = current.mid(current.lastIndexOf('/') + 1);
        here.folderFd_ =
            ::open(here.folder_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
        // A missing folder fails here, before the name is looked at.
        if (here.folderFd_ < 0)
            return OsError::fromErrno(errno);
        struct stat st {};
        // A name that does not exist yet is still a place: status fails, and the Place is returned
        // so that a new file can be made at it.
        if (!followLinks || !here.status(&st) || !S_ISLNK(st.st_mode)) {
            *place = std::move(here);
            return LwError::none();
        }
        struct stat folder {};
        if (::fstat(here.folderFd_, &folder) != 0)
            return OsError::fromErrno(errno);
        if (!mayFollow(st, folder))
            return notFollowed(st.st_uid);
        char target[4096];
        const ssize_t length =
            ::readlinkat(here.folderFd_, here.name_.constData(), target, sizeof target - 1);
        // An empty link target is reported as not found.
        if (length <= 0)
            return OsError::fromErrno(length < 0 ? errno : ENOENT);
        const QByteArray to(target, length);
        // A relative target is taken from the link's own folder: "/home/u/x" pointing to "y/z"
        // becomes "/home/u/y/z".
        current = to.startsWith('/') ? to : here.folder_ + '/' + to;
    }
    // Reached after 41 links in a row.
    return OsError::fromErrno(ELOOP);
}

QString userName(uid_t uid) {
    const passwd* entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

// The checks run in order: owner, world write bit, then either the group bit or the ACL entries.
// An empty result means only the user or root can write.
QString writableByOthers(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return QStringLiteral("cannot be examined");
    // A file of another user counts regardless of its mode, since its owner can change the mode.
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return QStringLiteral("belongs to %1").arg(userName(st.st_uid));
    if (st.st_mode & S_IWOTH)
        return QStringLiteral("may be written by everyone");
    const std::vector<AclEntry> acl = aclOf(fd);
    if (acl.empty()) {
        // Example: mode 0664 with a shared group reports that group; with the user's private group
        // nothing is reported.
        if ((st.st_mode & S_IWGRP) && !isOwnGroup(st.st_gid))
            return QStringLiteral("may be written by the group %1").arg(groupName(st.st_gid));
        return {};
    }
    // With an ACL the mode's group bits are the mask: each named entry and the owning group
    // write only where both they and the mask allow it.
    quint16 mask = AclWrite;
    for (const AclEntry& entry : acl) {
        // The last mask entry wins; without one, write stays allowed.
        if (entry.tag == AclMask)
            mask = entry.perm;
    }
    // A mask without write stops every named entry and the owning group, whatever their own bits.
    if (!(mask & AclWrite))
        return {};
    for (const AclEntry& entry : acl) {
        if (!(entry.perm & AclWrite))
            continue;
        // Example: an entry for user 1002 with write under a mask with write reports that user.
        if (entry.tag == AclUser && entry.id != ::geteuid() && entry.id != 0)
            return QStringLiteral("may be written by %1").arg(userName(entry.id));
        if (entry.tag == AclGroupObj && !isOwnGroup(st.st_gid))
            return QStringLiteral("may be written by the group %1").arg(groupName(st.st_gid));
        if (entry.tag == AclGroup && !isOwnGroup(entry.id))
            return QStringLiteral("may be written by the group %1").arg(groupName(entry.id));
    }
    return {};
}

// Loops over short writes and retries EINTR; any other error returns false with errno left by
// write.
bool writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool readWhole(int fd, QByteArray* bytes, qint64 limit) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        // More than limit bytes in total fails with EFBIG; bytes then holds only the chunks read
        // before.
        if (bytes->size() + got > limit) {
            errno = EFBIG;
            return false;
        }
        bytes->append(buffer, got);
    }
}

// Truncating after the write leaves no tail when the new content is shorter, and fsync makes it
// durable before true is returned.
bool writeAllAt(int fd, const QByteArray& bytes) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes) &&
           ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// Names come as one NUL-separated list; each value is sized, then read, and any that cannot be
// read or set is skipped.
void copyAttributes(int from, int to) {
    const ssize_t listSize = ::flistxattr(from, nullptr, 0);
    if (listSize <= 0)
        return;
    std::vector<char> names(static_cast<size_t>(listSize));
    const ssize_t got = ::flistxattr(from, names.data(), names.size());
    if (got <= 0)
        return;
    for (ssize_t at = 0; at < got;) {
        const char* name = names.data() + at;
        at += static_cast<ssize_t>(std::strlen(name)) + 1;
        const ssize_t valueSize = ::fgetxattr(from, name, nullptr, 0);
        if (valueSize < 0)
            continue;
        std::vector<char> value(static_cast<size_t>(valueSize) + 1);
        const ssize_t read = ::fgetxattr(from, name, value.data(), value.size());
        if (read >= 0)
            ::fsetxattr(to, name, value.data(), static_cast<size_t>(read), 0);
    }
}

// The result is ignored, so a file system that cannot sync a folder does not fail the caller.
void syncFolder(int folderFd) {
    (void)::fsync(folderFd);
}

} // namespace FilePlaces
