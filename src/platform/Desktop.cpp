/*
 * Implements SystemDesktop on Qt: screen size in twips, clipboard, raising windows, pointer and
 * active window, volumes, notices, icon lookups and returning freed memory. findApplicationIcons
 * starts the icon helper next to the program, writes it the command lines and hands its answer to
 * a callback when it ends, fails to start or is killed at its time limit. releaseFreeMemory merges
 * repeated calls into one queued release.
 */
#include "platform/Desktop.h"

#include "platform/Applications.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Notices.h"
#include "platform/WindowSystem.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int SystemDesktop::screenWidthTwips() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Pixels times twipsX_; with no primary screen a 1024 pixel width is assumed, and 768 for the
    // height below.
    return (screen ? screen->geometry().width() : 1024) * twipsX_;
}

int SystemDesktop::screenHeightTwips() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return (screen ? screen->geometry().height() : 768) * twipsY_;
}

bool SystemDesktop::copyToClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    // Cleared first, then the text is read back: false when the clipboard did not keep it.
    clipboard->clear();
    clipboard->setText(text);
    return clipboard->text() == text;
}

void SystemDesktop::bringToFront(QWidget* window, const QString& activationToken) {
    // A minimized window is restored before it is raised.
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    // The token is tried first; the plain activation is used when it cannot be.
    if (!activateWithToken(window, activationToken))
        window->activateWindow();
}

QPoint SystemDesktop::frameTopLeft(const QWidget* window) const {
    return ::frameTopLeft(window);
}

bool SystemDesktop::canPopUpAtCursor() const {
    // False for any platform plugin whose name starts with "wayland".
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QPoint SystemDesktop::pointerPosition() const {
    return QCursor::pos();
}

QWidget* SystemDesktop::activeProgramWindow() const {
    return QApplication::activeWindow();
}

QStringList SystemDesktop::volumes() const {
    return Volumes::list();
}

QString SystemDesktop::volumeHolding(const QString& path) const {
    return Volumes::holding(path);
}

void SystemDesktop::notify(const QString& summary, const QString& text) {
    // Every notice also goes to standard error, whether or not the desktop shows it.
    std::fprintf(stderr, "lanternwick: %s. %s\n", qPrintable(summary), qPrintable(text));
    showDesktopNotification(summary, text);
}

void SystemDesktop::findApplicationIcons(const QStringList& commandLines, QObject* context,
                                         IconsFound done) {
    // The helper beside the program does the reading; this side only waits for its answer.
    auto* helper = new QProcess(context);
    // Runs after a normal end and after a kill: readAnswer keeps the lines answered before it.
    QObject::connect(helper, &QProcess::finished, context, [helper, commandLines, done] {
        done(ApplicationIcons::readAnswer(commandLines, helper->readAllStandardOutput()));
        helper->deleteLater();
    });
    QObject::connect(helper, &QProcess::errorOccurred, context,
                     [helper, done](QProcess::ProcessError error) {
                         // Only a failed start answers here; a crash or kill also reaches
                         // finished, so answering it here too would call done twice.
                         if (error != QProcess::FailedToStart)
                             return;
                         done({});
                         helper->deleteLater();
                     });
    // A lookup that hangs (a file system that does not answer) is ended: what it answered
    // by then counts, the rest is asked again at the next change of the items.
    QTimer::singleShot(iconHelperLimitMs, helper, [helper] { helper->kill(); });
    helper->setStandardErrorFile(QProcess::nullDevice());
    helper->start(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                      ApplicationIcons::helperName(),
                  QStringList());
    // Ends with a newline as answer expects; closing the write channel ends the helper's input.
    helper->write(commandLines.join(QLatin1Char('\n')).toUtf8() + '\n');
    helper->closeWriteChannel();
}

void SystemDesktop::releaseFreeMemory() {
    // While a release is queued, further calls add nothing.
    if (releasePending_)
        return;
    releasePending_ = true;
    // Queued behind the objects already due for deletion, so that their memory goes too.
    QTimer::singleShot(0, QCoreApplication::instance(), [this] {
        releasePending_ = false;
        returnFreeHeapPages();
    });
}
