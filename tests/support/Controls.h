#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <gtest/gtest.h>

// A window's control found by its name, as the window's layout names it. A missing control
// fails the test; the window must have built its controls (it has been shown).
template <class T = QWidget> T* control(const QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no control " << name << " in "
                              << window.objectName().toStdString();
    return found;
}

// Presses a button as a click does: a disabled button does nothing.
inline void press(const QWidget& window, const char* name) {
    if (auto* button = control<QAbstractButton>(window, name))
        button->click();
}
