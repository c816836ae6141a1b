#include "platform/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <cerrno>

namespace FileAccess {

RegularFile::~RegularFile() {
    if (handle_ != -1)
        delete reinterpret_cast<QFile*>(handle_);
}

LwError RegularFile::open(const QString& path) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return OsError::notAFile(info.isDir());
    auto* file = new QFile(path);
    if (!file->open(QIODevice::ReadOnly)) {
        const LwError error = OsError::fromFile(*file);
        delete file;
        return error;
    }
    handle_ = reinterpret_cast<qintptr>(file);
    return LwError::none();
}

LwError RegularFile::read(qint64 maxBytes, QByteArray* bytes) {
    auto* file = reinterpret_cast<QFile*>(handle_);
    bytes->append(file->read(maxBytes));
    if (file->error() != QFileDevice::NoError)
        return OsError::fromFile(*file);
    return LwError::none();
}

QString RegularFile::writableByOthers() const {
    // The program folder is the user's own (not under Program Files): Windows ACLs are not read.
    return {};
}

LwError replace(const QString& path, const QByteArray& bytes) {
    const QFileInfo existing(path);
    if (existing.exists() && !(existing.permissions() & QFileDevice::WriteOwner))
        return OsError::fromErrno(EACCES);
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return OsError::fromFile(file);
    // QSaveFile buffers small writes: a full disk shows up only at the flush, and commit()
    // alone would still rename the short file over the old one.
    if (file.write(bytes) != bytes.size() || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        const LwError error = OsError::fromFile(file);
        file.cancelWriting();
        return error;
    }
    if (!file.commit() || file.error() != QFileDevice::NoError)
        return OsError::fromFile(file);
    return LwError::none();
}

LwError keepCopy(const QString& from, const QString& to) {
    RegularFile file;
    if (const LwError error = file.open(from); error.failed())
        return error;
    auto* in = reinterpret_cast<QFile*>(file.handle_);
    QSaveFile out(to);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return OsError::fromFile(out);
    while (!in->atEnd()) {
        const QByteArray block = in->read(64 * 1024);
        if (in->error() != QFileDevice::NoError)
            return OsError::fromFile(*in);
        if (out.write(block) != block.size())
            break;
    }
    if (!out.flush() || out.error() != QFileDevice::NoError || !out.commit()) {
        const LwError error = OsError::fromFile(out);
        out.cancelWriting();
        return error;
    }
    return LwError::none();
}

void removeStaleTemporaries(const QString&) {
    // QSaveFile removes its own temporary file; a killed save leaves nothing to recognise.
}

Recovery recoverInterruptedSave(const QString&) {
    // Saves here always go through a new file (QSaveFile): none is written in place.
    return Recovery::Nothing;
}

} // namespace FileAccess

bool OsError::isDiskFull(int e) {
    return e == ENOSPC;
}

// The ANSI code pages give every byte a character of its own: nothing is lost either way.
namespace LocalText {

QString decode(QByteArrayView bytes) {
    return QString::fromLocal8Bit(bytes);
}

QByteArray encode(QStringView text) {
    return text.toLocal8Bit();
}

} // namespace LocalText

namespace Volumes {

// The drives that are ready, by their roots (such as C:\).
QStringList list() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::toNativeSeparators(volume.rootPath());
        if (volume.isValid() && volume.isReady() && !roots.contains(root))
            roots << root;
    }
    roots.sort();
    return roots;
}

QString holding(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    const QStorageInfo volume(path);
    return volume.isValid() ? QDir::toNativeSeparators(volume.rootPath()) : QString();
}

} // namespace Volumes

ProgramFiles programFiles() {
    return {{QStringLiteral("*.exe"), QStringLiteral("*.com"), QStringLiteral("*.bat"),
             QStringLiteral("*.cmd")},
            false};
}

void listFiles(const QString& folder, const QStringList& patterns, bool executablesOnly,
               const std::function<bool(QStringView name)>& take) {
    QDir::Filters filters = QDir::Files;
    if (executablesOnly)
        filters |= QDir::Executable;
    for (QDirIterator it(folder, patterns, filters); it.hasNext();) {
        it.next();
        if (!take(it.fileName()))
            break;
    }
}

QStringList subfolderNames(const QString& folder) {
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

void listSystemEntries(const QString& folder, bool subfolders,
                       const std::function<void(QStringView name)>& take) {
    for (QDirIterator it(folder, QDir::System | QDir::Hidden,
                         subfolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
         it.hasNext();) {
        it.next();
        take(it.fileName());
    }
}

QString shortestProgramFolder() {
    return QStringLiteral("C:\\");
}
