#pragma once

#include <QMenu>
#include <array>

#include "notify/ItemSlots.h"

// The pop-up menu mnuMain drawn from the menu model: 35 entries, always in the same order.
class PopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit PopupMenu(MenuModel& model, QWidget* parent = nullptr);

    QAction* mnuCancelItem;
    QAction* mnuStartItem;
    QAction* mnuSeparatore0;
    std::array<QAction*, SlotCount> mnuItems{};
    QAction* mnuSeparatore1;
    QAction* mnuOptionsItem;
    QAction* mnuAboutItem;
    QAction* mnuQuitItem;

    // A menu withheld shows no entry at all: a host that draws it then offers nothing.
    void setWithheld(bool withheld);

signals:
    void itemChosen(int index);
    void startChosen();
    void optionsChosen();
    void aboutChosen();
    void quitChosen();

private:
    void refresh();

    MenuModel& model_;
    bool withheld_ = false;
};
