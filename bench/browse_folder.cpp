// Opening the Browse window on folders of 1,000, 10,000 and 100,000 programs, against the
// time QDir needs to list the same folder with the same filter and order; resident memory
// before, while the window is shown, and after it is closed. Runs on Qt's offscreen platform.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "browse/FrmBrowse.h"
#include "platform/Desktop.h"

namespace {

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// In a process of its own, so that no earlier listing has grown the heap already: resident
// memory before the window opens on the folder, while it is shown, and once it has moved on.
int measureMemory(const QString& folder, const QString& small) {
    SystemDesktop desktop(15, 15);
    FrmBrowse browse(small, desktop);
    browse.seed(small + QStringLiteral("tool-0"));
    browse.show();
    QCoreApplication::processEvents();
    browse.hide();
    QCoreApplication::processEvents();
    const double before = residentMiB();
    browse.seed(folder + QStringLiteral("/program-000000"));
    browse.show();
    QCoreApplication::processEvents();
    const double shown = residentMiB();
    browse.hide();
    browse.seed(small);
    QCoreApplication::processEvents();
    std::printf("%.2f %.2f %.2f\n", before, shown, residentMiB());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--memory")
        return measureMemory(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QTemporaryDir root;
    // A folder of ten programs: the window has drawn a list before the measured opening, as it
    // has in a running program, so that the figures hold only what the names add.
    const QString small = root.filePath(QStringLiteral("small"));
    QDir().mkpath(small);
    for (int i = 0; i < 10; ++i) {
        const QByteArray name = (small + QStringLiteral("/tool-%1").arg(i)).toLocal8Bit();
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0755);
        if (fd >= 0)
            ::close(fd);
    }
    SystemDesktop desktop(15, 15);
    FrmBrowse browse(root.path() + QLatin1Char('/'), desktop);
    // The window's controls are built once, as at its first use in the program.
    browse.seed(root.path() + QLatin1Char('/'));
    browse.show();
    browse.hide();
    QCoreApplication::processEvents();

    std::printf("| files | QDir listing (ms) | Browse window shown, list filled (ms) | ratio | "
                "memory before / shown / closed (MiB) | growth (MiB) | names' own size (MiB) |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (int count : {1000, 10000, 100000}) {
        const QString folder = root.filePath(QStringLiteral("f%1").arg(count));
        QDir().mkpath(folder);
        double names = 0;
        for (int i = 0; i < count; ++i) {
            const QByteArray name =
                (folder + QStringLiteral("/program-%1").arg(i, 6, 10, QLatin1Char('0')))
                    .toLocal8Bit();
            const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0755);
            if (fd >= 0)
                ::close(fd);
            names += 2.0 * 14; // UTF-16 characters of "program-NNNNNN"
        }
        std::vector<double> listing;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            const QStringList l =
                QDir(folder).entryList({QStringLiteral("*")}, QDir::Files | QDir::Executable,
                                       QDir::Name | QDir::IgnoreCase);
            listing.push_back(t.nsecsElapsed() / 1e6);
            if (l.size() != count)
                std::fprintf(stderr, "listing found %lld of %d\n", qlonglong(l.size()), count);
        }
        std::vector<double> opening;
        for (int run = 0; run < 3; ++run) {
            browse.seed(root.path() + QLatin1Char('/')); // back to a small folder
            QCoreApplication::processEvents();
            QElapsedTimer t;
            t.start();
            browse.seed(folder + QStringLiteral("/program-000000"));
            browse.show();
            QCoreApplication::processEvents();
            opening.push_back(t.nsecsElapsed() / 1e6);
            if (browse.files().size() != count)
                std::fprintf(stderr, "window lists %lld of %d\n", qlonglong(browse.files().size()),
                             count);
            browse.hide();
        }
        QProcess measure;
        measure.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--memory"), folder, small + QLatin1Char('/')});
        measure.waitForFinished(120000);
        const QList<QByteArray> mib = measure.readAllStandardOutput().trimmed().split(' ');
        const double before = mib.value(0).toDouble(), shown = mib.value(1).toDouble(),
                     closed = mib.value(2).toDouble();
        const double l = median(listing), o = median(opening);
        std::printf("| %d | %.1f | %.1f | %.2f | %.1f / %.1f / %.1f | %.1f | %.2f |\n", count, l, o,
                    o / l, before, shown, closed, shown - before, names / (1024.0 * 1024.0));
        std::fflush(stdout);
    }
    return 0;
}
