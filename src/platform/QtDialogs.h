/*
 * Qt's form of the program's Dialogs. Both boxes are modal, and inputBox takes its position in
 * twips, which it turns into pixels with the two twips-per-pixel factors given at construction.
 */
#pragma once

#include <QPoint>

#include "platform/Dialogs.h"

// The program's message and input boxes.
class QtDialogs : public Dialogs {
public:
    QtDialogs(int pixelTwipsX, int pixelTwipsY) : twipsX_(pixelTwipsX), twipsY_(pixelTwipsY) {}

    Answer messageBox(const QString& text, const QString& title, Icon icon,
                      Buttons buttons) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                     int leftTwips, int topTwips) override;

private:
    static QPoint framePlace(const QPoint& frameTopLeft);
    static int widthForTitle(const QString& title);

    int twipsX_;
    int twipsY_;
};
