/*
 * Runs the icon helper as its own process, with XDG_DATA_HOME and PATH pointed at a temporary
 * folder that holds one executable script and one desktop entry for it. Three command lines go in
 * on standard input, and one output line must come back for each. An installed program gives its
 * resolved path and the entry's Icon value. An unknown program gives itself and an empty icon. A
 * line with an unbalanced quote gives an empty key and an empty icon.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "TempFolder.h"

// The icon lookup as the program runs it: command lines in, one "key<TAB>icon" line out for
// each, with the installed applications of the test's own.
TEST(IconHelper, AnswersEachCommandLineWithItsProgramAndIcon) {
    TempFolder data;
    QDir(data.path()).mkpath(QStringLiteral("bin"));
    QDir(data.path()).mkpath(QStringLiteral("applications"));
    data.write(QStringLiteral("bin/lw-app"), "#!/bin/sh\n");
    const QString app = data.file(QStringLiteral("bin/lw-app"));
    QFile::setPermissions(app, QFile::permissions(app) | QFileDevice::ExeOwner);
    data.write(QStringLiteral("applications/app.desktop"),
               "[Desktop Entry]\nType=Application\nName=App\nExec=lw-app %U\nIcon=lw-app-icon\n");

    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    // XDG_DATA_DIRS names a path that is never created, so only the desktop entry written under
    // XDG_DATA_HOME can be found.
    env.insert(QStringLiteral("XDG_DATA_DIRS"), data.file(QStringLiteral("none")));
    env.insert(QStringLiteral("PATH"),
               data.file(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin"));
    helper.setProcessEnvironment(env);
    helper.start(QStringLiteral(LW_ICONS_HELPER_PATH), QStringList());
    ASSERT_TRUE(helper.waitForStarted(10000));
    helper.write("lw-app --new\nlw-nothing-installed\n'unbalanced\n");
    // Closing standard input is the helper's end of input, which lets it finish for
    // waitForFinished.
    helper.closeWriteChannel();
    ASSERT_TRUE(helper.waitForFinished(20000));
    EXPECT_EQ(helper.exitCode(), 0);
    const QList<QByteArray> lines = helper.readAllStandardOutput().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], app.toUtf8() + "\tlw-app-icon");
    EXPECT_EQ(lines[1], "lw-nothing-installed\t");
    EXPECT_EQ(lines[2], "\t");
}
