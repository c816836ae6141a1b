#include "platform/FileAccess.h"

#include "platform/OsError.h"

#include "core/LocalText.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace FileAccess {
namespace {

LwError lastError() {
    return OsError::fromErrno(errno);
}

int closeKeepingErrno(int fd) {
    const int saved = errno;
    const int result = ::close(fd);
    errno = saved;
    return result;
}

// The folder part of a path, for the temporary file and for syncing the rename.
QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// A link is followed to the file it names, so that the link itself stays in place.
QByteArray resolved(const QByteArray& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char target[PATH_MAX];
    return ::realpath(path.constData(), target) ? QByteArray(target) : path;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Extended attributes carry the ACL (system.posix_acl_access) and the user's own labels.
// One that may not be set here (trusted.*, security.* without the right) is left behind,
// as copying a file would.
void copyAttributes(const QByteArray& from, int to) {
    const ssize_t listSize = ::listxattr(from.constData(), nullptr, 0);
    if (listSize <= 0)
        return;
    std::vector<char> names(static_cast<size_t>(listSize));
    const ssize_t got = ::listxattr(from.constData(), names.data(), names.size());
    if (got <= 0)
        return;
    for (ssize_t at = 0; at < got;) {
        const char* name = names.data() + at;
        at += static_cast<ssize_t>(std::strlen(name)) + 1;
        const ssize_t valueSize = ::getxattr(from.constData(), name, nullptr, 0);
        if (valueSize < 0)
            continue;
        std::vector<char> value(static_cast<size_t>(valueSize) + 1);
        const ssize_t read = ::getxattr(from.constData(), name, value.data(), value.size());
        if (read >= 0)
            ::fsetxattr(to, name, value.data(), static_cast<size_t>(read), 0);
    }
}

void copyOwnership(const struct stat& old, const QByteArray& from, int to) {
    // Owner first: a change of owner clears the set-id bits that the mode then restores.
    if (::fchown(to, old.st_uid, old.st_gid) != 0)
        (void)::fchown(to, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(to, old.st_mode & 07777);
    copyAttributes(from, to);
}

// A new file beside the target, created exclusively so that nothing else is overwritten.
int createBeside(const QByteArray& target, QByteArray* tempPath) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = target + '.';
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)];
        // 0666 less the umask (and the folder's default ACL), as for any new file.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            *tempPath = name;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

void syncFolder(const QByteArray& folder) {
    // Makes the rename itself durable. Where a file system cannot sync a folder the new
    // file is already in place and its content on disk, so that is no failure.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

} // namespace

RegularFile::~RegularFile() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

LwError RegularFile::open(const QString& path) {
    const QByteArray name = LocalText::encode(path);
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that never comes.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return lastError();
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const LwError error = lastError();
        ::close(fd);
        return error;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return OsError::notAFile(S_ISDIR(st.st_mode));
    }
    handle_ = fd;
    return LwError::none();
}

LwError RegularFile::read(qint64 maxBytes, QByteArray* bytes) {
    const int fd = static_cast<int>(handle_);
    const qsizetype start = bytes->size();
    bytes->resize(start + static_cast<qsizetype>(maxBytes));
    qsizetype filled = start;
    while (filled < bytes->size()) {
        const ssize_t got =
            ::read(fd, bytes->data() + filled, static_cast<size_t>(bytes->size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const LwError error = lastError();
            bytes->resize(filled);
            return error;
        }
        if (got == 0)
            break;
        filled += got;
    }
    bytes->resize(filled);
    return LwError::none();
}

LwError replace(const QString& path, const QByteArray& bytes) {
    const QByteArray target = resolved(LocalText::encode(path));
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    // A rename would replace a read-only file, which its owner made read-only to keep it:
    // honour the mark even where the rights would allow the write (as for the superuser).
    if (exists && !(old.st_mode & S_IWUSR))
        return OsError::fromErrno(EACCES);

    QByteArray temp;
    const int fd = createBeside(target, &temp);
    if (fd < 0)
        return lastError();
    if (exists)
        copyOwnership(old, target, fd);
    // Every byte must reach the disk before the rename: a full disk, a quota or an I/O
    // error shows up in write, in fsync or in close, and each keeps the old file.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!written) {
        const LwError error = lastError();
        closeKeepingErrno(fd);
        ::unlink(temp.constData());
        return error;
    }
    if (::close(fd) != 0 || ::rename(temp.constData(), target.constData()) != 0) {
        const LwError error = lastError();
        ::unlink(temp.constData());
        return error;
    }
    syncFolder(folderOf(target));
    return LwError::none();
}

} // namespace FileAccess
