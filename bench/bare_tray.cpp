// Baseline for the benchmarks: the least a Qt 6 program needs to sit in the tray, with the
// same icon. With --quit it starts and ends at once.
#include <QApplication>
#include <QIcon>
#include <QSystemTrayIcon>
#include <cstring>

int main(int argc, char** argv) {
    const bool quit = argc > 1 && std::strcmp(argv[1], "--quit") == 0;
    QApplication app(argc, argv);
    if (quit)
        return 0;
    QApplication::setQuitOnLastWindowClosed(false);
    QSystemTrayIcon icon(QIcon(QStringLiteral(LW_BENCH_ICON)));
    icon.setToolTip(QStringLiteral("bare"));
    icon.show();
    return app.exec();
}
