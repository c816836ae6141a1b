#pragma once

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/MenuModel.h"

// The two contents that the saver helper writes: the larger one makes a write take a while.
inline SlotArray saverSlots(bool large) {
    SlotArray items;
    for (int k = 0; k < SlotCount; ++k)
        items[k] = {QStringLiteral("Item %1").arg(k),
                    large ? QString(20000, QLatin1Char('b')) : QStringLiteral("a"), large, true};
    return items;
}

// The ordinary user whom tests that need the superuser run saves and starts as.
constexpr uid_t Nobody = 65534;

// Gives a file, folder or link (not what it points to) to uid and its group of the same
// number, and a file or folder the mode.
inline void own(const QString& path, uid_t uid, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::lchown(name.constData(), uid, uid), 0) << name.constData();
    if (!QFileInfo(path).isSymLink()) {
        ASSERT_EQ(::chmod(name.constData(), mode), 0) << name.constData();
    }
}

// A command line's start that runs the rest as the ordinary user nobody, without the
// caller's groups (the caller must be the superuser).
inline QStringList asNobody() {
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
            QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
}

#ifdef LW_SAVER_PATH
// The saver helper's "once" run in a folder: reads the database, then saves the larger
// content. As the user nobody when asked (the caller must be the superuser).
struct SaverOnce {
    int exitCode = -1;
    QString boxes; // every box's text, one after another
    QTemporaryDir stateHome{QStringLiteral(LW_TEST_TMP "/state-XXXXXX")};

    SaverOnce(const QString& folder, bool nobody, const QStringList& prefix = {},
              const char* mode = "once", const QString& state = {}) {
        QStringList command = prefix;
        if (nobody)
            command << asNobody();
        command << QStringLiteral(LW_SAVER_PATH) << folder << QString::fromLatin1(mode);
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!prefix.isEmpty()) {
            // LeakSanitizer stops the threads through ptrace, which a tracer already holds.
            env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                           QStringLiteral(":detect_leaks=0"));
        }
        // The user's private state (where a save in place keeps the old content) is theirs.
        if (nobody) {
            const QString home = state.isEmpty() ? stateHome.path() : state;
            if (::chown(QFile::encodeName(home).constData(), Nobody, Nobody) != 0)
                return;
            env.insert(QStringLiteral("XDG_STATE_HOME"), home);
        }
        run.setProcessEnvironment(env);
        run.start(command.takeFirst(), command);
        if (run.waitForFinished(60000) && run.exitStatus() == QProcess::NormalExit)
            exitCode = run.exitCode();
        boxes = QString::fromLocal8Bit(run.readAllStandardOutput());
    }
};
#endif
