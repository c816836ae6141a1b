/*
 * Lists the ready drives and finds the drive that holds a path, giving each as a native root
 * through QStorageInfo.
 */
#include "platform/Volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace Volumes {

// The drives that are ready, by their roots (such as C:\).
QStringList list() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::toNativeSeparators(volume.rootPath());
        // A root reported twice is kept once, and invalid or unready volumes are skipped.
        if (volume.isValid() && volume.isReady() && !roots.contains(root))
            roots << root;
    }
    roots.sort();
    return roots;
}

QString holding(const QString& path) {
    // An empty or nonexistent path gives an empty string.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    const QStorageInfo volume(path);
    return volume.isValid() ? QDir::toNativeSeparators(volume.rootPath()) : QString();
}

} // namespace Volumes
