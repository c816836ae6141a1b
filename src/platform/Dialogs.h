#pragma once

#include <QPoint>
#include <QString>

// Modal boxes go through this service so that tests can script the user's answers.
class Dialogs {
public:
    enum class Icon { None, Information, Warning, Error };
    enum class Buttons { Ok, YesNoDefaultNo };
    enum class Answer { Ok, Yes, No };

    virtual ~Dialogs() = default;

    virtual Answer messageBox(const QString& text, const QString& title, Icon icon,
                              Buttons buttons) = 0;
    // Gives the entered text, or an empty text when cancelled. The position is the box's
    // top-left corner in screen twips.
    virtual QString inputBox(const QString& prompt, const QString& title,
                             const QString& defaultText, int leftTwips, int topTwips) = 0;
};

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
