#include "platform/Desktop.h"

#include "platform/FrameExtents.h"
#include "platform/Volumes.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

int SystemDesktop::screenWidthTwips() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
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
    clipboard->clear();
    clipboard->setText(text);
    return clipboard->text() == text;
}

void SystemDesktop::bringToFront(QWidget* window) {
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

QPoint SystemDesktop::frameTopLeft(const QWidget* window) const {
    return ::frameTopLeft(window);
}

bool SystemDesktop::canPopUpAtCursor() const {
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
