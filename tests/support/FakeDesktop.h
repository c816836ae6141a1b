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
    bool copyToClipboard(const QString& text) override {
        if (clipboardWorks)
            clipboard << text;
        return clipboardWorks;
    }
};
