#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#ifndef LW_TEST_PRIVATE_HOME
#define LW_TEST_PRIVATE_HOME 0
#endif

// Widget tests need a QApplication, on Qt's offscreen platform unless told otherwise; the
// others only Qt's core. Every test program but the desktop one gets a home folder of its
// own and no system data or configuration folders (no installed applications, MIME
// associations or icon themes: a test that wants some makes its own), and the system's plain
// PATH (no shims of a user's), so that nothing of the machine's desktop or user is read or
// written (the desktop tests give each session one).
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Wine hands no QT_ variable on to a Windows program: the Windows tests name their
    // platform this way.
    if (const QByteArray platform = qgetenv("LW_TEST_PLATFORM"); !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QTemporaryDir> home;
    if (LW_TEST_PRIVATE_HOME) {
        home = std::make_unique<QTemporaryDir>(QStringLiteral(LW_TEST_TMP "/home-XXXXXX"));
        home->setAutoRemove(true);
        QFile::setPermissions(home->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther |
                                                QFile::ReadGroup | QFile::ExeGroup);
        const QByteArray path = QFile::encodeName(home->path());
        qputenv("HOME", path);
        qputenv("XDG_CONFIG_HOME", path + "/.config");
        qputenv("XDG_CACHE_HOME", path + "/.cache");
        qputenv("XDG_DATA_HOME", path + "/.local/share");
        qputenv("XDG_STATE_HOME", path + "/.local/state");
        qputenv("XDG_DATA_DIRS", path + "/no-system-data");
        qputenv("XDG_CONFIG_DIRS", path + "/no-system-config");
        qputenv("PATH", "/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin");
    }
    std::unique_ptr<QCoreApplication> app;
    if (LW_TEST_GUI)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    return RUN_ALL_TESTS();
}
