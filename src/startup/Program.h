#pragma once

#include <QString>
#include <memory>

#include "core/ModLanternwick.h"
#include "platform/Tray.h"

class Clock;
class Desktop;
class Dialogs;
class FrmAbout;
class FrmBrowse;
class FrmLanternwick;
class ItemStore;
class ProcessStarter;
class Residence;
class TrayController;

// The program-wide values that start-up fixes before any window exists.
ModLanternwick fixProgramValues(const QString& programFolder, double dpiX, double dpiY,
                                const QString& argumentString);

// The program: its values, its items, the tray and the three windows, loaded at start and kept
// until Exit. It opens and closes the windows that the menu and Options ask for.
class Program {
public:
    Program(const ModLanternwick& values, Dialogs& dialogs, ProcessStarter& starter,
            Desktop& desktop, Residence& residence, Clock& clock, TrayFactory makeTray);
    ~Program();

    // Runs start-up from loading the windows on. True when the help path or "/EXIT" has
    // already closed the program, or a copy from the same folder already runs and has been
    // asked for its menu: the program must then end at once.
    bool Main();
    // The items' store, the tray and the windows, wired together; the items not read yet.
    void loadWindows();

    ModLanternwick mod;
    std::unique_ptr<ItemStore> store;
    std::unique_ptr<TrayController> tray;
    std::unique_ptr<FrmLanternwick> frmLanternwick;
    std::unique_ptr<FrmAbout> frmAbout;
    std::unique_ptr<FrmBrowse> frmBrowse;

private:
    void helpPath();
    // Another start from the folder handed over: the marked items with AutoStart on, then
    // the menu, as that start would have done.
    void startOnRequest();
    void mnuOptionsItem_Click();
    void mnuAboutItem_Click();
    void browseFor(const QString& commandLine, const QPoint& at);
    // Exit: every window of the program closes, once the tray has gone.
    void Chiudi();

    Dialogs& dialogs_;
    ProcessStarter& starter_;
    Desktop& desktop_;
    Residence& residence_;
    Clock& clock_;
    TrayFactory makeTray_;
};
