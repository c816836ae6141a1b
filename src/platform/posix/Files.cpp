#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/FilePlaces.h"
#include "platform/posix/InPlaceSave.h"

namespace FileAccess {
namespace {

using FilePlaces::Place;

LwError lastError() {
    return OsError::fromErrno(errno);
}

// The most the program reads of a file it did not write itself when it keeps the old content
// of a file written in place.
constexpr qint64 InPlaceLimit = 256 * 1024 * 1024;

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

// Whose owner, mode, ACL and attributes a new file takes: the file it replaces or copies,
// open for reading where it may be read (else its ACL and attributes stay behind).
struct Model {
    bool exists = false;
    struct stat st {};
    int fd = -1;
    Model() = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    ~Model() {
        if (fd >= 0)
            ::close(fd);
    }
};

LwError modelOf(const Place& place, Model* model) {
    model->fd = place.open(O_RDONLY | O_NONBLOCK);
    if (model->fd >= 0) {
        model->exists = ::fstat(model->fd, &model->st) == 0;
    } else if (errno == ELOOP) {
        return {LwError::PermissionDenied, QStringLiteral("The file became a link meanwhile")};
    } else {
        model->exists = place.status(&model->st);
    }
    if (model->exists && !S_ISREG(model->st.st_mode))
        return OsError::notAFile(S_ISDIR(model->st.st_mode));
    return LwError::none();
}

// The temporary files of saves: a name no person gives a file, so that the clean-up at start
// can only ever find what a save left.
constexpr char TemporaryMark[] = ".lw-";

QByteArray temporaryPrefix(const QByteArray& name) {
    return '.' + name + TemporaryMark;
}

bool isTemporaryName(const QByteArray& entry, const QByteArray& name) {
    const QByteArray prefix = temporaryPrefix(name);
    if (entry.size() != prefix.size() + 6 || !entry.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// A new file beside the target, created exclusively so that nothing else is overwritten, and
// readable by its owner alone until it is complete.
int createBeside(const Place& target, QByteArray* tempName) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = temporaryPrefix(target.name());
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)];
        const int fd = ::openat(target.folderFd(), name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            *tempName = name;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Why a new file beside the target did not take the old one's place.
enum class Beside { Done, Failed, NotHere };

// Writes a new file beside target with fill(), makes it durable, gives it the model's owner,
// ACL and attributes before the first byte and its full mode once complete, and renames it over
// target. NotHere: the folder does not let the file be made, or the file could not have kept
// the model's owner; nothing was changed.
Beside writeBeside(const Place& target, const Model& model, const std::function<bool(int)>& fill,
                   LwError* error) {
    QByteArray temp;
    const int fd = createBeside(target, &temp);
    if (fd < 0) {
        const int e = errno;
        *error = OsError::fromErrno(e);
        return e == EACCES || e == EPERM ? Beside::NotHere : Beside::Failed;
    }
    const int folder = target.folderFd();
    const auto fail = [&](int e) {
        ::close(fd);
        ::unlinkat(folder, temp.constData(), 0);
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
        ::unlinkat(folder, temp.constData(), 0);
        return Beside::NotHere;
    }
    // The ACL before any byte: while the file is written, nobody may open it whom the old
    // file's ACL shuts out (the mode so far has no group or other bits).
    if (model.fd >= 0)
        FilePlaces::copyAttributes(model.fd, fd);
    // Every byte must reach the disk before the rename: a full disk, a quota or an I/O
    // error shows up in write, in fsync or in close, and each keeps the old file.
    if (!fill(fd) || ::fsync(fd) != 0)
        return fail(errno);
    // Only the complete file becomes readable to others, as the old one was.
    if (::fchmod(fd, model.exists ? (model.st.st_mode & 07777) : newFileMode()) != 0)
        return fail(errno);
    if (::close(fd) != 0 ||
        ::renameat(folder, temp.constData(), folder, target.name().constData()) != 0) {
        *error = lastError();
        ::unlinkat(folder, temp.constData(), 0);
        return Beside::Failed;
    }
    FilePlaces::syncFolder(folder);
    return Beside::Done;
}

// For a file that may be written where no new file may be made beside it: the old content is
// kept in the user's private copy, synced, before the first byte, and put back if any step
// fails, so that the file ends old or new even after a kill (recoverInterruptedSave).
LwError writeInPlace(const Place& target, const QByteArray& bytes) {
    const int fd = target.open(O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return lastError();
    struct stat st {};
    QByteArray old;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !FilePlaces::readWhole(fd, &old, InPlaceLimit)) {
        const LwError error = S_ISREG(st.st_mode) || st.st_mode == 0
                                  ? lastError()
                                  : OsError::notAFile(S_ISDIR(st.st_mode));
        ::close(fd);
        return error;
    }
    InPlaceSave::KeptCopy kept;
    if (const LwError error = kept.keep(st, target.path(), old, bytes); error.failed()) {
        ::close(fd);
        return error;
    }
    if (FilePlaces::writeAllAt(fd, bytes)) {
        if (::close(fd) == 0) {
            kept.drop();
            return LwError::none();
        }
        const LwError error = lastError();
        const int again = target.open(O_WRONLY);
        if (again >= 0 && FilePlaces::writeAllAt(again, old))
            kept.drop();
        if (again >= 0)
            ::close(again);
        return error;
    }
    const LwError error = lastError();
    if (FilePlaces::writeAllAt(fd, old))
        kept.drop();
    ::close(fd);
    return error;
}

} // namespace

RegularFile::~RegularFile() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

LwError RegularFile::open(const QString& path) {
    Place place;
    if (const LwError error = FilePlaces::locate(LocalText::encode(path), &place); error.failed())
        return error;
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that never comes.
    const int fd = place.open(O_RDONLY | O_NONBLOCK);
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

QString RegularFile::writableByOthers() const {
    return FilePlaces::writableByOthers(static_cast<int>(handle_));
}

LwError replace(const QString& path, const QByteArray& bytes) {
    Place target;
    if (const LwError error = FilePlaces::locate(LocalText::encode(path), &target); error.failed())
        return error;
    Model old;
    if (const LwError error = modelOf(target, &old); error.failed())
        return error;
    // A rename would replace a read-only file, which its owner made read-only to keep it:
    // honour the mark even where the rights would allow the write (as for the superuser).
    if (old.exists && !(old.st.st_mode & S_IWUSR))
        return OsError::fromErrno(EACCES);
    LwError error;
    const auto fill = [&bytes](int fd) { return FilePlaces::writeAll(fd, bytes); };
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

LwError keepCopy(const QString& from, const QString& to) {
    RegularFile source;
    if (const LwError error = source.open(from); error.failed())
        return error;
    const int in = static_cast<int>(source.handle_);
    struct stat st {};
    if (::fstat(in, &st) != 0)
        return lastError();
    Place copy;
    if (const LwError error = FilePlaces::locate(LocalText::encode(to), &copy, false);
        error.failed())
        return error;
    // Only an older copy of the user's own gives way; whatever else holds the name stays.
    struct stat there {};
    if (copy.status(&there)) {
        if (!S_ISREG(there.st_mode) || there.st_uid != ::geteuid())
            return {LwError::PermissionDenied,
                    QStringLiteral("%1 is in the way: it is not a file of yours")
                        .arg(LocalText::decode(copy.name()))};
        if (::unlinkat(copy.folderFd(), copy.name().constData(), 0) != 0)
            return lastError();
    }
    const int out = copy.open(O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (out < 0)
        return lastError();
    FilePlaces::copyAttributes(in, out);
    bool copied = true;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            copied = got == 0;
            break;
        }
        if (!FilePlaces::writeAll(out, buffer, got)) {
            copied = false;
            break;
        }
    }
    if (!copied || ::fsync(out) != 0 || ::fchmod(out, st.st_mode & 0777) != 0 ||
        ::close(out) != 0) {
        const LwError error = lastError();
        ::close(out);
        ::unlinkat(copy.folderFd(), copy.name().constData(), 0);
        return error;
    }
    FilePlaces::syncFolder(copy.folderFd());
    return LwError::none();
}

void removeStaleTemporaries(const QString& path) {
    Place target;
    if (FilePlaces::locate(LocalText::encode(path), &target).failed())
        return;
    const int folderFd = ::dup(target.folderFd());
    DIR* dir = folderFd >= 0 ? ::fdopendir(folderFd) : nullptr;
    if (!dir) {
        if (folderFd >= 0)
            ::close(folderFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(QByteArray(entry->d_name), target.name()))
            continue;
        struct stat st {};
        if (::fstatat(target.folderFd(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlinkat(target.folderFd(), entry->d_name, 0);
    }
    ::closedir(dir);
}

Recovery recoverInterruptedSave(const QString& path) {
    Place target;
    if (FilePlaces::locate(LocalText::encode(path), &target).failed())
        return Recovery::Nothing;
    return InPlaceSave::recover(target);
}

} // namespace FileAccess

bool OsError::isDiskFull(int e) {
    return e == ENOSPC || e == EDQUOT; // a full disk, or the user's share of it used up
}

namespace LocalText {
namespace {

// The escapes and the UTF-8 rules serve the systems whose file names are bytes in UTF-8.
constexpr char16_t EscapeBase = 0xDC00;

bool continuation(uchar b) {
    return (b & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at bytes[i], or 0 (overlong forms, encoded surrogates
// and values above U+10FFFF are not valid).
int sequenceLength(QByteArrayView bytes, qsizetype i) {
    const auto at = [&](qsizetype k) { return static_cast<uchar>(bytes.at(k)); };
    const uchar b = at(i);
    const qsizetype left = bytes.size() - i;
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return left >= 2 && continuation(at(i + 1)) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (left < 3 || !continuation(at(i + 1)) || !continuation(at(i + 2)))
            return 0;
        if ((b == 0xE0 && at(i + 1) < 0xA0) || (b == 0xED && at(i + 1) > 0x9F))
            return 0;
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (left < 4 || !continuation(at(i + 1)) || !continuation(at(i + 2)) ||
            !continuation(at(i + 3)))
            return 0;
        if ((b == 0xF0 && at(i + 1) < 0x90) || (b == 0xF4 && at(i + 1) > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

QString decode(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const int n = sequenceLength(bytes, i);
        if (n == 0) {
            text += QChar(char16_t(EscapeBase + static_cast<uchar>(bytes.at(i))));
            ++i;
        } else {
            text += QString::fromUtf8(bytes.sliced(i, n));
            i += n;
        }
    }
    return text;
}

QByteArray encode(QStringView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype run = 0; // start of the characters not yet encoded
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                          QChar::isLowSurrogate(text.at(i + 1).unicode());
        if (pair) {
            ++i;
            continue;
        }
        if (c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF) {
            bytes += text.sliced(run, i - run).toUtf8();
            bytes += static_cast<char>(c - EscapeBase);
            run = i + 1;
        }
    }
    bytes += text.sliced(run).toUtf8();
    return bytes;
}

} // namespace LocalText

namespace {

bool pseudo(const QByteArray& type) {
    static const QSet<QByteArray> types = {
        "proc",     "sysfs",      "cgroup",    "cgroup2",    "devpts",      "devtmpfs",
        "mqueue",   "debugfs",    "tracefs",   "securityfs", "pstore",      "bpf",
        "configfs", "fusectl",    "hugetlbfs", "autofs",     "binfmt_misc", "efivarfs",
        "nsfs",     "rpc_pipefs", "selinuxfs", "ramfs",      "squashfs"};
    return types.contains(type);
}

bool systemFolder(const QString& root) {
    for (const char* system : {"/proc", "/sys", "/dev", "/run"}) {
        const QString s = QString::fromLatin1(system);
        if (root == s || root.startsWith(s + QLatin1Char('/')))
            return true;
    }
    return false;
}

// "\040" in a mount point is a blank, as the kernel writes it.
QByteArray unescaped(const QByteArray& field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += static_cast<char>(code);
                i += 3;
                continue;
            }
        }
        out += field.at(i);
    }
    return out;
}

// The mounted volumes from the kernel's table alone: asking each for its size and state
// (statfs) waits forever on a mount that does not answer, such as a dead network share.
QStringList mountPoints() {
    QStringList roots;
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return roots;
    for (const QByteArray& line : table.readAll().split('\n')) {
        // id parent major:minor root mount-point options [optional...] - type source ...
        const qsizetype dash = line.indexOf(" - ");
        const QList<QByteArray> fields = line.left(dash).split(' ');
        if (dash < 0 || fields.size() < 5)
            continue;
        const QByteArray type = line.mid(dash + 3).split(' ').value(0);
        const QString root = LocalText::decode(unescaped(fields.at(4)));
        if (!pseudo(type) && !systemFolder(root) && !roots.contains(root))
            roots << root;
    }
    return roots;
}

} // namespace

namespace Volumes {

QStringList list() {
    QStringList roots = mountPoints();
    roots.sort();
    return roots;
}

QString holding(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    // The deepest mount point above the path's real place.
    const QString real = QFileInfo(path).canonicalFilePath();
    QString best;
    for (const QString& root : mountPoints()) {
        const bool above =
            real == root || root == QLatin1String("/") || real.startsWith(root + QLatin1Char('/'));
        if (above && root.size() > best.size())
            best = root;
    }
    return best;
}

} // namespace Volumes

// Programs here carry no extension: they are the files one may execute.
ProgramFiles programFiles() {
    return {{QStringLiteral("*")}, true};
}

namespace {

// Hands `take` each entry of the folder that is not hidden (nor the folder itself or its
// parent), with the kind it is where links lead: DT_REG, DT_DIR, anything else for the rest,
// DT_UNKNOWN for a link that leads nowhere. The kind the folder records is taken as it is; only
// a link, or an entry of a file system that records none, is asked. Stops where `take`
// answers false.
void forEachVisibleEntry(
    const QString& folder,
    const std::function<bool(int fd, const char* name, unsigned char kind)>& take) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const char* raw = entry->d_name;
        if (raw[0] == '.')
            continue;
        unsigned char kind = entry->d_type;
        if (kind == DT_LNK || kind == DT_UNKNOWN) {
            struct stat st;
            kind = ::fstatat(fd, raw, &st, 0) != 0 ? DT_UNKNOWN
                   : S_ISREG(st.st_mode)           ? DT_REG
                   : S_ISDIR(st.st_mode)           ? DT_DIR
                                                   : DT_FIFO;
        }
        if (!take(fd, raw, kind))
            break;
    }
    ::closedir(dir);
}

} // namespace

void listFiles(const QString& folder, const QStringList& patterns, bool executablesOnly,
               const std::function<bool(QStringView name)>& take) {
    // As QDir matches names: shell wildcards without regard to case, "*" taking everything.
    QList<QRegularExpression> matchers;
    if (!patterns.contains(QStringLiteral("*"))) {
        for (const QString& pattern : patterns)
            matchers << QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive);
    }
    forEachVisibleEntry(folder, [&](int fd, const char* raw, unsigned char kind) {
        if (kind != DT_REG || (executablesOnly && ::faccessat(fd, raw, X_OK, 0) != 0))
            return true;
        const QString name = QFile::decodeName(raw);
        if (!matchers.isEmpty() &&
            std::none_of(matchers.cbegin(), matchers.cend(),
                         [&](const QRegularExpression& m) { return m.match(name).hasMatch(); }))
            return true;
        return take(name);
    });
}

QStringList subfolderNames(const QString& folder) {
    QStringList names;
    forEachVisibleEntry(folder, [&names](int, const char* raw, unsigned char kind) {
        if (kind == DT_DIR)
            names << QFile::decodeName(raw);
        return true;
    });
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

namespace {

// Below a folder opened as `fd`, which this takes over; `depth` keeps a tree that some
// mount makes endless from holding the program.
void listSystemEntriesAt(int fd, bool subfolders, int depth,
                         const std::function<void(QStringView name)>& take) {
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const char* raw = entry->d_name;
        if (std::strcmp(raw, ".") == 0 || std::strcmp(raw, "..") == 0)
            continue;
        unsigned char type = entry->d_type;
        struct stat st;
        if (type == DT_UNKNOWN) {
            if (::fstatat(::dirfd(dir), raw, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(st.st_mode)   ? DT_DIR
                   : S_ISREG(st.st_mode) ? DT_REG
                   : S_ISLNK(st.st_mode) ? DT_LNK
                                         : DT_FIFO;
        }
        if (type == DT_DIR) {
            if (subfolders && depth < 64) {
                const int sub =
                    ::openat(::dirfd(dir), raw, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub >= 0)
                    listSystemEntriesAt(sub, true, depth + 1, take);
            }
            continue;
        }
        if (type == DT_REG)
            continue;
        // A link counts by where it leads: nowhere, or to no file and no folder.
        if (type == DT_LNK && ::fstatat(::dirfd(dir), raw, &st, 0) == 0 &&
            (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
            continue;
        take(QFile::decodeName(raw));
    }
    ::closedir(dir);
}

} // namespace

void listSystemEntries(const QString& folder, bool subfolders,
                       const std::function<void(QStringView name)>& take) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        listSystemEntriesAt(fd, subfolders, 0, take);
}

QString shortestProgramFolder() {
    return QStringLiteral("/");
}
