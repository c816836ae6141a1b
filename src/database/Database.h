#pragma once

#include <QString>

class Dialogs;
class MenuModel;
struct ModLanternwick;

QString databasePath(const ModLanternwick& mod);

// Reads Lanternwick.ini into the slots and the AutoStart setting; a failure is reported, and
// leaves no item and AutoStart off.
void LoadDatabase(ModLanternwick& mod, MenuModel& menu, Dialogs& dialogs);

// Writes the slots and the AutoStart setting; a failure is reported and the file on disk
// stays as it was. The first save after a rejected read keeps the rejected file beside it.
void SaveDatabase(ModLanternwick& mod, const MenuModel& menu, Dialogs& dialogs,
                  const QString& version);
