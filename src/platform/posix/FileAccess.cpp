#include "platform/FileAccess.h"

#include "platform/OsError.h"

#include "platform/LocalText.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace FileAccess {
namespace {

LwError lastError() {
    return OsError::fromErrno(errno);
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

// The mode that a file made now would get: 0666 less the umask. The kernel tells the umask
// without changing it; elsewhere it is read the only way there is.
mode_t newFileMode() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:"))
                return 0666 & ~static_cast<mode_t>(line.mid(6).trimmed().toUInt(nullptr, 8));
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

// Whose owner, mode, ACL and attributes a new file takes: the file it replaces or copies.
struct Model {
    bool exists = false;
    struct stat st {};
    QByteArray path;
};

Model modelOf(const QByteArray& path) {
    Model model;
    model.path = path;
    model.exists = ::stat(path.constData(), &model.st) == 0;
    return model;
}

// A new file beside the target, created exclusively so that nothing else is overwritten, and
// readable by its owner alone until it is complete.
int createBeside(const QByteArray& target, mode_t mode, QByteArray* tempPath) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = target + '.';
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)];
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            *tempPath = name;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool isTemporaryName(const QByteArray& entry, const QByteArray& base) {
    if (entry.size() != base.size() + 7 || !entry.startsWith(base) || entry[base.size()] != '.')
        return false;
    for (qsizetype i = base.size() + 1; i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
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

// Why a new file beside the target did not take the old one's place.
enum class Beside { Done, Failed, NotHere };

// Writes a new file beside target with fill(), makes it durable, gives it the model's owner,
// mode, ACL and attributes and renames it over target. NotHere: the folder does not let the
// file be made, or the file could not have kept the model's owner; nothing was changed.
Beside writeBeside(const QByteArray& target, const Model& model,
                   const std::function<bool(int)>& fill, LwError* error) {
    const mode_t privateMode = model.exists ? (model.st.st_mode & S_IRWXU) : 0600;
    QByteArray temp;
    const int fd = createBeside(target, privateMode, &temp);
    if (fd < 0) {
        const int e = errno;
        *error = OsError::fromErrno(e);
        return e == EACCES || e == EPERM ? Beside::NotHere : Beside::Failed;
    }
    const auto fail = [&](int e) {
        ::close(fd);
        ::unlink(temp.constData());
        *error = OsError::fromErrno(e);
        return Beside::Failed;
    };
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return fail(errno);
    // Owner first: a change of owner clears the set-id bits that the mode then restores.
    if (model.exists && (made.st_uid != model.st.st_uid || made.st_gid != model.st.st_gid) &&
        ::fchown(fd, model.st.st_uid, model.st.st_gid) != 0) {
        ::close(fd);
        ::unlink(temp.constData());
        return Beside::NotHere;
    }
    // Every byte must reach the disk before the rename: a full disk, a quota or an I/O
    // error shows up in write, in fsync or in close, and each keeps the old file.
    if (!fill(fd) || ::fsync(fd) != 0)
        return fail(errno);
    // Only the complete file becomes readable to others, as the old one was.
    if (::fchmod(fd, model.exists ? (model.st.st_mode & 07777) : newFileMode()) != 0)
        return fail(errno);
    if (model.exists)
        copyAttributes(model.path, fd);
    if (::close(fd) != 0 || ::rename(temp.constData(), target.constData()) != 0) {
        *error = lastError();
        ::unlink(temp.constData());
        return Beside::Failed;
    }
    syncFolder(folderOf(target));
    return Beside::Done;
}

bool readWhole(int fd, QByteArray* bytes) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes->append(buffer, got);
    }
}

bool writeAllAt(int fd, const QByteArray& bytes) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes) &&
           ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// For a file that may be written where no new file may be made beside it: the old content
// is kept in memory and put back if any step fails, so the file ends old or new.
LwError writeInPlace(const QByteArray& target, const QByteArray& bytes) {
    const int fd = ::open(target.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return lastError();
    struct stat st {};
    QByteArray old;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !readWhole(fd, &old)) {
        const LwError error = S_ISREG(st.st_mode) || st.st_mode == 0
                                  ? lastError()
                                  : OsError::notAFile(S_ISDIR(st.st_mode));
        ::close(fd);
        return error;
    }
    if (writeAllAt(fd, bytes)) {
        if (::close(fd) == 0)
            return LwError::none();
        const LwError error = lastError();
        const int again = ::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (again >= 0) {
            (void)writeAllAt(again, old);
            ::close(again);
        }
        return error;
    }
    const LwError error = lastError();
    (void)writeAllAt(fd, old);
    ::close(fd);
    return error;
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
    const Model old = modelOf(target);
    // A rename would replace a read-only file, which its owner made read-only to keep it:
    // honour the mark even where the rights would allow the write (as for the superuser).
    if (old.exists && !(old.st.st_mode & S_IWUSR))
        return OsError::fromErrno(EACCES);
    LwError error;
    const auto fill = [&bytes](int fd) { return writeAll(fd, bytes); };
    switch (writeBeside(target, old, fill, &error)) {
    case Beside::Done:
        return LwError::none();
    case Beside::Failed:
        return error;
    case Beside::NotHere:
        break;
    }
    // A shared folder that only lets the file itself be written, or a file that belongs to
    // another user: the file is kept and written through.
    if (!old.exists)
        return error.failed() ? error : OsError::fromErrno(EACCES);
    return writeInPlace(target, bytes);
}

LwError copy(const QString& from, const QString& to) {
    RegularFile file;
    if (const LwError error = file.open(from); error.failed())
        return error;
    const int in = static_cast<int>(file.handle_);
    Model model;
    model.path = resolved(LocalText::encode(from));
    model.exists = ::fstat(in, &model.st) == 0;
    if (!model.exists)
        return lastError();
    // The copy belongs to whoever makes it where the original's owner cannot be kept.
    if (::geteuid() != 0) {
        model.st.st_uid = ::geteuid();
        model.st.st_gid = ::getegid();
    }
    const auto fill = [in](int out) {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(in, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return got == 0;
            if (!writeAll(out, QByteArray::fromRawData(buffer, got)))
                return false;
        }
    };
    LwError error;
    if (writeBeside(resolved(LocalText::encode(to)), model, fill, &error) == Beside::Done)
        return LwError::none();
    return error.failed() ? error : OsError::fromErrno(EPERM);
}

void removeStaleTemporaries(const QString& path) {
    const QByteArray target = resolved(LocalText::encode(path));
    const QByteArray folder = folderOf(target);
    const QByteArray base = target.mid(target.lastIndexOf('/') + 1);
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(QByteArray(entry->d_name), base))
            continue;
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace FileAccess
