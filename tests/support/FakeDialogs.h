#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "platform/Dialogs.h"

// Records every box and answers from a script (OK / No / empty text when the script runs out).
class FakeDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // "message" or "input"
        QString text; // message text or prompt
        QString title;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        QString defaultText;
        int left = 0;
        int top = 0;
    };

    std::vector<Shown> shown;
    std::deque<Answer> answers;
    std::deque<QString> inputs;
    // Runs while a box is "open", for checks made at that moment.
    std::function<void(const Shown&)> onShow;

    Answer messageBox(const QString& text, const QString& title, Icon icon,
                      Buttons buttons) override {
        shown.push_back({QStringLiteral("message"), text, title, icon, buttons, {}, 0, 0});
        if (onShow)
            onShow(shown.back());
        if (answers.empty())
            return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }

    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                     int left, int top) override {
        shown.push_back({QStringLiteral("input"), prompt, title, Icon::None, Buttons::Ok,
                         defaultText, left, top});
        if (onShow)
            onShow(shown.back());
        if (inputs.empty())
            return {};
        const QString t = inputs.front();
        inputs.pop_front();
        return t;
    }
};
