#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

// A click on the icon that reaches the program, as one event built where the system reports
// it: which button, whether it was the second press of a double click, where the press was
// when the icon or the host said so, how to learn the icon's area (asked only when needed: it
// can cost a round trip to the display server), and the host's activation token for raising
// a window.
struct TrayClick {
    enum class Button { None, Left, Right, Middle };
    Button button = Button::None;
    bool doubleClick = false;
    std::optional<QPoint> pressAt;
    std::function<QRect()> iconArea;
    QString activationToken;
};
