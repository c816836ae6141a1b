#include "platform/posix/InPlaceSave.h"

#include "platform/Files.h"

#include <QByteArrayList>
#include <QCryptographicHash>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace InPlaceSave {
namespace {

constexpr char Magic[] = "Lanternwick in-place save";
// Far above any file the program writes: a bigger one is no database of its own.
constexpr qint64 CopyLimit = 256 * 1024 * 1024;

QByteArray hashOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The user's private state folder, made (0700) where it is missing; empty where there is none
// of the user's own.
QByteArray stateFolder() {
    QByteArray base = qgetenv("XDG_STATE_HOME");
    if (!base.startsWith('/')) {
        const QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/'))
            return {};
        base = home + "/.local/state";
    }
    const QByteArray folder = base + "/lanternwick";
    // Each missing folder on the way is made; an existing one answers EEXIST before any check
    // of the right to write in its parent.
    for (qsizetype slash = folder.indexOf('/', 1);; slash = folder.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? folder : folder.left(slash);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return {};
        if (slash < 0)
            break;
    }
    struct stat st {};
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return {};
    if ((st.st_mode & 077) != 0 && ::chmod(folder.constData(), 0700) != 0)
        return {};
    return folder;
}

QByteArray copyName(const struct stat& st) {
    return QByteArray::number(quint64(st.st_dev), 16) + '-' +
           QByteArray::number(quint64(st.st_ino), 16) + ".inplace";
}

struct Parsed {
    bool valid = false;
    QByteArray nextHash;
    QByteArray old;
};

Parsed parse(const QByteArray& bytes) {
    Parsed parsed;
    const QList<QByteArray> lines = bytes.left(4096).split('\n');
    if (lines.size() < 5 || lines[0] != Magic)
        return parsed;
    bool number = false;
    const qint64 oldSize = lines[2].toLongLong(&number);
    const qsizetype header =
        lines[0].size() + lines[1].size() + lines[2].size() + lines[3].size() + 4;
    if (!number || oldSize < 0 || bytes.size() != header + oldSize)
        return parsed; // cut short while it was written: the file was not touched yet
    parsed.valid = true;
    parsed.nextHash = lines[1];
    parsed.old = bytes.mid(header);
    return parsed;
}

} // namespace

KeptCopy::~KeptCopy() {
    if (fd_ >= 0)
        ::close(fd_);
}

LwError KeptCopy::keep(const struct stat& st, const QByteArray& path, const QByteArray& old,
                       const QByteArray& next) {
    const QByteArray folder = stateFolder();
    if (folder.isEmpty())
        return {LwError::PermissionDenied,
                QStringLiteral("No private folder to keep the old content in while the file is "
                               "written in place")};
    path_ = folder + '/' + copyName(st);
    // Written under another name and renamed once complete and locked: a start-up that finds
    // the copy finds it whole, and leaves it alone while this save runs.
    const QByteArray fresh = path_ + ".new";
    fd_ = ::open(fresh.constData(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0)
        return OsError::fromErrno(errno);
    const QByteArray header = QByteArray(Magic) + '\n' + hashOf(next) + '\n' +
                              QByteArray::number(old.size()) + '\n' + path.toHex() + '\n';
    if (::flock(fd_, LOCK_EX) != 0 || !FilePlaces::writeAll(fd_, header) ||
        !FilePlaces::writeAll(fd_, old) || ::fsync(fd_) != 0 ||
        ::rename(fresh.constData(), path_.constData()) != 0) {
        const LwError error = OsError::fromErrno(errno);
        ::unlink(fresh.constData());
        ::close(fd_);
        fd_ = -1;
        return error;
    }
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        FilePlaces::syncFolder(folderFd);
        ::close(folderFd);
    }
    return LwError::none();
}

void KeptCopy::drop() {
    if (fd_ < 0)
        return;
    ::unlink(path_.constData());
    ::close(fd_);
    fd_ = -1;
}

FileAccess::Recovery recover(const FilePlaces::Place& place) {
    using FileAccess::Recovery;
    struct stat st {};
    if (!place.status(&st) || !S_ISREG(st.st_mode))
        return Recovery::Nothing;
    const QByteArray folder = stateFolder();
    if (folder.isEmpty())
        return Recovery::Nothing;
    const QByteArray path = folder + '/' + copyName(st);
    const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Recovery::Nothing;
    struct stat copy {};
    // Held by a save that still runs, or not the user's own: not this start's to touch.
    if (::fstat(fd, &copy) != 0 || !S_ISREG(copy.st_mode) || copy.st_uid != ::geteuid() ||
        ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Recovery::Nothing;
    }
    QByteArray bytes;
    const bool read = FilePlaces::readWhole(fd, &bytes, CopyLimit + 4096);
    const Parsed kept = parse(bytes);
    Recovery result = Recovery::Nothing;
    if (read && kept.valid) {
        const int file = place.open(O_RDWR | O_NONBLOCK);
        QByteArray now;
        if (file >= 0 && FilePlaces::readWhole(file, &now, CopyLimit) &&
            hashOf(now) == kept.nextHash) {
            result = Recovery::Completed;
        } else if (file >= 0 && FilePlaces::writeAllAt(file, kept.old)) {
            result = Recovery::Restored;
        } else {
            // Not put back (the file cannot be written now): the copy waits for a later start.
            if (file >= 0)
                ::close(file);
            ::close(fd);
            return Recovery::Nothing;
        }
        ::close(file);
    }
    ::unlink(path.constData());
    ::close(fd);
    return result;
}

} // namespace InPlaceSave
