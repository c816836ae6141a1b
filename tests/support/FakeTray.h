#pragma once

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "core/MenuOffer.h"
#include "platform/Tray.h"

// A tray icon that reaches no desktop and no bus: it remembers what the program did with it.
class FakeTray : public Tray {
public:
    void setMenu(QMenu* menu, const QList<QAction*>& entries, const MenuOffer& offer) override {
        this->menu = menu;
        this->entries = entries;
        this->offer = &offer;
    }
    void show() override { shown = true; }
    void hide() override { shown = false; }
    bool hosted() const override { return shown && hostShowsIt; }

    // What hosts that draw menus are offered now: empty for the menu, else the stand-in's
    // title.
    QString standIn() const { return offer ? offer->standIn() : QString(); }

    // A click as a platform reports it, with nothing but its button and count.
    void click(TrayClick::Button button, bool doubleClick = false) {
        TrayClick made;
        made.button = button;
        made.doubleClick = doubleClick;
        emit clicked(made);
    }

    QPointer<QMenu> menu;
    QList<QAction*> entries;
    QPointer<const MenuOffer> offer;
    bool shown = false;
    bool hostShowsIt = true;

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
