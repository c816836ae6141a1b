// Baseline for the benchmarks: the least a Qt 6 program needs to sit in the tray, with the
// same icon. With --quit it starts and ends at once; with --icons N its icon has a menu of N
// entries showing the theme icons lw-bench-1 ... lw-bench-N, opened by a right click.
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const bool quit = argc > 1 && std::strcmp(argv[1], "--quit") == 0;
    const int icons = argc > 2 && std::strcmp(argv[1], "--icons") == 0 ? std::atoi(argv[2]) : 0;
    QApplication app(argc, argv);
    if (quit)
        return 0;
    QApplication::setQuitOnLastWindowClosed(false);
    QSystemTrayIcon icon(QIcon(QStringLiteral(LW_BENCH_ICON)));
    icon.setToolTip(QStringLiteral("bare"));
    QMenu menu;
    for (int k = 1; k <= icons; ++k)
        menu.addAction(QIcon::fromTheme(QStringLiteral("lw-bench-%1").arg(k)),
                       QStringLiteral("Item %1").arg(k));
    if (icons > 0)
        icon.setContextMenu(&menu);
    icon.show();
    return app.exec();
}
