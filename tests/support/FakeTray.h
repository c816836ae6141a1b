#pragma once

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "platform/Tray.h"

// A tray icon that reaches no desktop and no bus: it remembers what the program did with it.
class FakeTray : public Tray {
public:
    void setMenu(QMenu* menu, const QList<QAction*>& entries) override {
        this->menu = menu;
        this->entries = entries;
    }
    void setMenuWithheld(bool withheld) override { this->withheld = withheld; }
    void show() override { shown = true; }
    void hide() override { shown = false; }
    QRect geometry() const override { return area; }
    std::optional<QPoint> pressPosition() const override { return press; }
    QString activationToken() const override { return token; }
    bool hosted() const override { return shown && hostShowsIt; }

    QPointer<QMenu> menu;
    QList<QAction*> entries;
    bool withheld = false;
    bool shown = false;
    bool hostShowsIt = true;
    QRect area;
    std::optional<QPoint> press;
    QString token;

    // The factory for the program, which keeps the last tray it made here.
    static TrayFactory factory(QPointer<FakeTray>* made) {
        return [made](const QIcon&, const QString&) -> std::unique_ptr<Tray> {
            auto tray = std::make_unique<FakeTray>();
            if (made)
                *made = tray.get();
            return tray;
        };
    }
};
