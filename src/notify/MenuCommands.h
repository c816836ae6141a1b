#pragma once

#include "core/MenuModel.h"

class Dialogs;
class ProcessStarter;

// The menu's commands that start items. They only read the slots.
class MenuCommands {
public:
    MenuCommands(MenuModel& menu, ProcessStarter& starter, Dialogs& dialogs)
        : menu_(menu), starter_(starter), dialogs_(dialogs) {}

    void mnuItems_Click(int index);
    void mnuStartItem_Click();

private:
    void launch(int index);

    MenuModel& menu_;
    ProcessStarter& starter_;
    Dialogs& dialogs_;
};
