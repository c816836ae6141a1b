#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include "platform/Environment.h"

// A screen of the test's chosen size and a clipboard that remembers what it was given.
struct FakeDesktop : Desktop {
    int width = 1024 * 15;
    int height = 768 * 15;
    bool clipboardWorks = true;
    QStringList clipboard;
    int screenWidthTwips() const override { return width; }
    int screenHeightTwips() const override { return height; }
    QList<QWidget*> broughtToFront;
    void bringToFront(QWidget* window) override {
        broughtToFront << window;
        window->showNormal();
    }
    // No window manager here: the frames are Qt's.
    QPoint frameTopLeft(const QWidget* window) const override {
        return window->frameGeometry().topLeft();
    }
    void placeFrame(QWidget* window, const QPoint& at) override { window->move(at); }
    bool copyToClipboard(const QString& text) override {
        if (clipboardWorks)
            clipboard << text;
        return clipboardWorks;
    }
};
