#pragma once

#include <QString>

class Dialogs;
class MenuModel;
struct ModLanternwick;

// The user's items between the menu and Lanternwick.ini, with what the user is told.

// Reads the file into the slots and the AutoStart setting. A file that cannot be used is
// reported in a box (a missing one is not) and leaves no item and AutoStart off.
void LoadDatabase(ModLanternwick& mod, MenuModel& menu, Dialogs& dialogs);

// Writes the slots and the AutoStart setting; a failure is reported in a box and the file on
// disk stays as it was. The first save after a rejected read keeps the rejected file beside it.
void SaveDatabase(ModLanternwick& mod, const MenuModel& menu, Dialogs& dialogs,
                  const QString& version);
