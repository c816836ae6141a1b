#pragma once

#include <QApplication>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <vector>

#include <functional>

#include "platform/Applications.h"
#include "platform/Desktop.h"

// A screen of the test's chosen size and a clipboard that remembers what it was given.
struct FakeDesktop : Desktop {
    int width = 1024 * 15;
    int height = 768 * 15;
    bool clipboardWorks = true;
    QStringList clipboard;
    int screenWidthTwips() const override { return width; }
    int screenHeightTwips() const override { return height; }
    QList<QWidget*> broughtToFront;
    QStringList activationTokens;
    void bringToFront(QWidget* window, const QString& activationToken = {}) override {
        broughtToFront << window;
        activationTokens << activationToken;
        window->showNormal();
    }
    // No window manager here: the frames are Qt's.
    QPoint frameTopLeft(const QWidget* window) const override {
        return window->frameGeometry().topLeft();
    }
    // A host that draws the menu itself (StatusNotifierItem on Wayland) when false.
    bool popUpAtCursor = true;
    bool canPopUpAtCursor() const override { return popUpAtCursor; }
    QPoint pointer{500, 400};
    QPoint pointerPosition() const override { return pointer; }
    // The program's active window: Qt's, as the tests activate real windows.
    QWidget* activeProgramWindow() const override { return QApplication::activeWindow(); }
    // Volumes, each named by its root folder; the first holds every path.
    QStringList volumeRoots{QStringLiteral("/")};
    QStringList volumes() const override { return volumeRoots; }
    QString volumeHolding(const QString& path) const override {
        for (const QString& root : volumeRoots) {
            if (root != QLatin1String("/") && path.startsWith(root))
                return root;
        }
        return volumeRoots.value(0);
    }
    QStringList notifications; // summary and text, one entry each
    void notify(const QString& summary, const QString& text) override {
        notifications << summary + QLatin1Char('\n') + text;
    }
    // Dropped files are the test's real files, read as the program reads them.
    DroppedFile droppedFile(const QString& path) const override { return readDroppedFile(path); }
    // The system's own rule for program files.
    ProgramFiles programFiles() const override { return ::programFiles(); }
    void listFiles(const QString& folder, const QStringList& patterns, bool executablesOnly,
                   const std::function<bool(QStringView name)>& take) const override {
        ::listFiles(folder, patterns, executablesOnly, take);
    }
    QStringList subfolders(const QString& folder) const override { return subfolderNames(folder); }
    // The installed applications as the program finds them (with the test's folders), unless
    // a test scripts them by key. Answers come after the request, or when the test releases
    // them while `holdLookups` is set.
    std::function<QHash<QString, QString>(const QStringList&)> findIcons = ApplicationIcons::find;
    bool holdLookups = false;
    int lookups = 0;
    std::vector<std::function<void()>> heldLookups;
    void findApplicationIcons(const QStringList& commandLines, QObject* context,
                              IconsFound done) override {
        ++lookups;
        QHash<QString, ApplicationIcons::Found> found;
        QStringList keys;
        for (const QString& line : commandLines) {
            found.insert(line, {ApplicationIcons::keyFor(line), QString()});
            keys << found[line].key;
        }
        auto answer = [this, found, keys, done]() mutable {
            const QHash<QString, QString> icons = findIcons(keys);
            for (auto& f : found)
                f.icon = icons.value(f.key);
            done(found);
        };
        if (holdLookups)
            heldLookups.push_back(answer);
        else
            QTimer::singleShot(0, context, answer);
    }
    int memoryReleases = 0;
    void releaseFreeMemory() override { ++memoryReleases; }
    void releaseLookups() {
        auto held = std::move(heldLookups);
        heldLookups.clear();
        for (auto& answer : held)
            answer();
    }
    bool copyToClipboard(const QString& text) override {
        if (clipboardWorks)
            clipboard << text;
        return clipboardWorks;
    }
};
