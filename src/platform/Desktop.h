#pragma once

#include <QHash>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/Applications.h"
#include "platform/Files.h"

class QObject;
class QWidget;

// The desktop's services, one interface for each job, so that a part of the program takes
// (and a test fakes) only the ones it uses; Desktop is all of them, as the program has them.

// The screen, the program's windows and the pointer.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    virtual int screenWidthTwips() const = 0;
    virtual int screenHeightTwips() const = 0;
    // Shows the window in front, restoring it when minimised, at the user's request.
    // Raises the window and gives it the keyboard. A token that the tray host handed over
    // with the click (xdg-activation) lets a Wayland compositor, or an X11 window manager
    // through the click's time, accept the raise; empty where there is none.
    virtual void bringToFront(QWidget* window, const QString& activationToken = {}) = 0;
    // The top left corner of a window's frame, where the user sees the window.
    virtual QPoint frameTopLeft(const QWidget* window) const = 0;
    // Whether a menu can be popped up at the mouse pointer on its own (not on Wayland, where
    // a pop-up needs a parent window and the pointer's position is unknown); where it cannot,
    // the tray host draws the menu itself.
    virtual bool canPopUpAtCursor() const = 0;
    // Where the mouse pointer is, in screen pixels.
    virtual QPoint pointerPosition() const = 0;
    // The program's own window that is active now, or none (another program's is).
    virtual QWidget* activeProgramWindow() const = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Clears the clipboard and puts the text on it; false when that failed.
    virtual bool copyToClipboard(const QString& text) = 0;
};

// The machine's volumes and the files that the user drops on a window.
class FileSystemView {
public:
    virtual ~FileSystemView() = default;
    // The machine's "drives": on Windows the drive letters, elsewhere the mounted volumes
    // that can hold user files, each named by its root folder.
    virtual QStringList volumes() const = 0;
    // The volume that holds an existing path, or an empty text.
    virtual QString volumeHolding(const QString& path) const = 0;
    // What a file dropped on a window is: an application's entry, a program, or neither.
    virtual DroppedFile droppedFile(const QString& path) const = 0;
    // Which files of a folder are programs here.
    virtual ProgramFiles programFiles() const = 0;
    // A folder's files and subfolders, as the Browse window lists them (see listFiles and
    // subfolderNames).
    virtual void listFiles(const QString& folder, const QStringList& patterns, bool executablesOnly,
                           const std::function<bool(QStringView name)>& take) const = 0;
    virtual QStringList subfolders(const QString& folder) const = 0;
};

class Notices {
public:
    virtual ~Notices() = default;
    // Tells the user something that no window of the program can show: a desktop
    // notification, and a line on standard error for a start from a terminal.
    virtual void notify(const QString& summary, const QString& text) = 0;
};

class ApplicationIconLookup {
public:
    virtual ~ApplicationIconLookup() = default;
    // Looks up the keys and icons of the applications that the command lines start (see
    // ApplicationIcons::lookUp) without blocking; `done` runs later in the window thread,
    // unless `context` has ended first. An empty answer where the lookup failed.
    using IconsFound = std::function<void(const QHash<QString, ApplicationIcons::Found>&)>;
    virtual void findApplicationIcons(const QStringList& commandLines, QObject* context,
                                      IconsFound done) = 0;
};

class Memory {
public:
    virtual ~Memory() = default;
    // The program has come back to rest (start-up done, a window closed): the heap's free
    // pages go back to the system once the work still queued has ended.
    virtual void releaseFreeMemory() = 0;
};

class Desktop : public WindowSystem,
                public Clipboard,
                public FileSystemView,
                public Notices,
                public ApplicationIconLookup,
                public Memory {};

class SystemDesktop : public Desktop {
public:
    SystemDesktop(int pixelTwipsX, int pixelTwipsY) : twipsX_(pixelTwipsX), twipsY_(pixelTwipsY) {}
    int screenWidthTwips() const override;
    int screenHeightTwips() const override;
    bool copyToClipboard(const QString& text) override;
    void bringToFront(QWidget* window, const QString& activationToken = {}) override;
    QPoint frameTopLeft(const QWidget* window) const override;
    bool canPopUpAtCursor() const override;
    QPoint pointerPosition() const override;
    QWidget* activeProgramWindow() const override;
    QStringList volumes() const override;
    QString volumeHolding(const QString& path) const override;
    void notify(const QString& summary, const QString& text) override;
    DroppedFile droppedFile(const QString& path) const override { return readDroppedFile(path); }
    ProgramFiles programFiles() const override { return ::programFiles(); }
    void listFiles(const QString& folder, const QStringList& patterns, bool executablesOnly,
                   const std::function<bool(QStringView name)>& take) const override {
        ::listFiles(folder, patterns, executablesOnly, take);
    }
    QStringList subfolders(const QString& folder) const override { return subfolderNames(folder); }
    void findApplicationIcons(const QStringList& commandLines, QObject* context,
                              IconsFound done) override;
    void releaseFreeMemory() override;

    // The icon lookup's time: it reads small files of the user's and the system's, and
    // ends in a fraction of a second unless something holds it.
    static constexpr int iconHelperLimitMs = 5000;

private:
    int twipsX_;
    int twipsY_;
    bool releasePending_ = false;
};
