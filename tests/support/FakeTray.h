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
    void setMenuStandIn(const QString& title) override { standIn = title; }
    void show() override { shown = true; }
    void hide() override { shown = false; }
    QRect geometry() const override { return area; }
    std::optional<QPoint> pressPosition() const override { return press; }
    QString activationToken() const override { return token; }
    bool hosted() const override { return shown && hostShowsIt; }

    QPointer<QMenu> menu;
    QList<QAction*> entries;
    QString standIn;
    bool shown = false;
    bool hostShowsIt = true;
    QRect area;
    std::optional<QPoint> press;
    QString token;

    // The click that the program reads as this mouse message.
    static TrayClick clickFor(int message) {
        TrayClick click;
        click.button = message == 516 || message == 518   ? TrayClick::Button::Right
                       : message == 519                   ? TrayClick::Button::Middle
                       : message == 513 || message == 515 ? TrayClick::Button::Left
                                                          : TrayClick::Button::None;
        click.doubleClick = message == 515 || message == 518;
        return click;
    }
    void emitClick(int message) { emit clicked(clickFor(message)); }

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
