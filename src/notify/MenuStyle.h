#pragma once

#include <QHash>
#include <QIcon>
#include <QPair>
#include <QProxyStyle>

// The pop-up menu's style: the desktop's own, except that a marked item with an icon shows
// its check mark on the icon. Styles draw a checkable entry's icon in place of its check mark
// (Fusion only sinks the icon a little), which would hide the mark.
class MenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

    // The icon with the style's check mark in its lower right corner.
    QIcon withCheckMark(const QIcon& icon, const QPalette& palette) const;

private:
    mutable QHash<QPair<qint64, qint64>, QIcon> marked_; // kept, with what they have drawn
};
