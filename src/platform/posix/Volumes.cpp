#include "platform/Volumes.h"

#include "platform/LocalText.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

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
