#pragma once

#include <QString>

#include "core/MenuModel.h"

class Dialogs;
struct ModLanternwick;

// The user's items while the program runs: the 28 slots (and the menu's states that follow
// from them), AutoStart, and what start-up learnt of the file they came from. The one owner
// of them: the tray shows the slots from here, Options edits a copy and hands it back. Reads
// and writes Lanternwick.ini, and tells the user in a box what went wrong.
class ItemStore {
public:
    // `mod` outlives the store.
    ItemStore(const ModLanternwick& mod, Dialogs& dialogs);

    // The slots and the menu's states, as the menus show them.
    MenuModel& menu() { return menu_; }
    const SlotArray& items() const { return menu_.mnuItems; }
    bool autoStartOn() const { return autoStartOn_; }
    // The file read at start was rejected; the first save keeps it beside the new one.
    bool rejected() const { return rejected_; }
    // Why someone other than the user may have written the items read at start (the file's
    // owner, or who else may write it): AutoStart then waits for the user. Empty once the
    // user has confirmed the items in Options.
    QString writableByOthers() const { return writableByOthers_; }
    QString path() const;

    // Reads the file into the slots and AutoStart. A file that cannot be used is reported in
    // a box (a missing one is not) and leaves no item and AutoStart off.
    void LoadDatabase();
    // The items and AutoStart that the user confirmed: put in force, shown, and saved.
    void replace(const SlotArray& items, bool autoStart);
    // Writes the slots and AutoStart; a failure is reported in a box and the file on disk
    // stays as it was. The first save after a rejected read keeps the rejected file beside it.
    void SaveDatabase();

    // The version that a saved file's header names.
    static QString versionHeader();

private:
    const ModLanternwick& mod_; // the program's folder, fixed at start
    Dialogs& dialogs_;
    MenuModel menu_;
    bool autoStartOn_ = false;
    bool rejected_ = false;
    QString writableByOthers_;
};
