#pragma once

#include <QString>

class Dialogs;
class MenuModel;
struct ModLanternwick;

QString databasePath(const ModLanternwick& mod);

// Reads Lanternwick.ini into the slots, then starts the marked items when AutoStart is on.
// True when the program was started with "/EXIT" and has been closed: it must end now.
void LoadDatabase(ModLanternwick& mod, MenuModel& menu, Dialogs& dialogs);

// Writes the slots and the AutoStart setting; a failure is reported and the file on disk
// stays as it was.
void SaveDatabase(const ModLanternwick& mod, const MenuModel& menu, Dialogs& dialogs,
                  const QString& version);
