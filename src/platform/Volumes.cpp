/*
 * Lists the mounted volumes that can hold user files, and finds the volume that holds a path.
 * list() runs Qt's mounted volumes through holdsUserFiles and keeps each root once, in native
 * separators and sorted. holding() asks Qt for the volume of a path that exists.
 */
#include "platform/Volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

namespace {

bool holdsUserFiles(const QStorageInfo& volume) {
    static const QSet<QByteArray> pseudo = {
        "proc",     "sysfs",      "cgroup",    "cgroup2",    "devpts",      "devtmpfs",
        "mqueue",   "debugfs",    "tracefs",   "securityfs", "pstore",      "bpf",
        "configfs", "fusectl",    "hugetlbfs", "autofs",     "binfmt_misc", "efivarfs",
        "nsfs",     "rpc_pipefs", "selinuxfs", "ramfs",      "squashfs"};
    // A volume that is not valid or not ready is refused, and so is any kernel or pseudo file
    // system type in the set above.
    if (!volume.isValid() || !volume.isReady() || pseudo.contains(volume.fileSystemType()))
        return false;
    const QString root = volume.rootPath();
    for (const char* system : {"/proc", "/sys", "/dev", "/run"}) {
        const QString s = QString::fromLatin1(system);
        // The slash is added so that a root such as /device is kept while /dev and /dev/pts are
        // refused.
        if (root == s || root.startsWith(s + QLatin1Char('/')))
            return false;
    }
    return true;
}

} // namespace

namespace Volumes {

QStringList list() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::toNativeSeparators(volume.rootPath());
        if (holdsUserFiles(volume) && !roots.contains(root))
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
