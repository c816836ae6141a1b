/*
 * Loads and saves the user's items through the database layer and tells the user about problems in
 * message boxes. LoadDatabase either copies what was read into the menu slots and the AutoStart
 * setting, or, when the read failed, empties every slot and turns AutoStart off; in both cases it
 * ends with menu.commit(). DatabaseRejected links the two functions: a rejected read sets it,
 * SaveDatabase hands it to writeDatabase, and it stays set until a write reports the rejected file
 * kept.
 */
#include "options/ItemStore.h"

#include "core/MenuModel.h"
#include "core/ModLanternwick.h"
#include "database/Database.h"
#include "platform/Dialogs.h"

void LoadDatabase(ModLanternwick& mod, MenuModel& menu, Dialogs& dialogs) {
    const QString path = databasePath(mod);
    const DatabaseRead read = readDatabase(path);
    // Copied whatever the read's outcome, so even a failed read updates it.
    mod.DatabaseWritableByOthers = read.writableByOthers;
    // The restore notice comes before any error box, so a restored file that then fails gives two
    // boxes.
    if (read.restored)
        dialogs.messageBox(QStringLiteral("The Lanternwick Database (\"") + path +
                               QStringLiteral("\") Was Being Saved When Lanternwick Was "
                                              "Stopped:\r\n\r\nIts previous content has been "
                                              "put back."),
                           QStringLiteral("Lanternwick - Warning!"), Dialogs::Icon::Information,
                           Dialogs::Buttons::Ok);
    if (read.error.failed()) {
        const LwError& error = read.error;
        // A missing file gets no box but still goes through the clearing below.
        if (error.number != LwError::FileNotFound) {
            const QString detail = error.number == LwError::Corrupted
                                       ? QStringLiteral("The File Is CORRUPTED.")
                                       : error.description + QLatin1Char('.');
            dialogs.messageBox(QStringLiteral("Error in the Lanternwick Database (\"") + path +
                                   QStringLiteral("\"):\r\n\r\n") + detail,
                               QStringLiteral("Lanternwick - Warning!"), Dialogs::Icon::None,
                               Dialogs::Buttons::Ok);
        }
        // A file that cannot be read leaves no item behind; "Start Selected Items" keeps
        // the state it had. The file itself is kept at the first save.
        mod.DatabaseRejected = error.number != LwError::FileNotFound;
        mod.AutoStartOn = false;
        for (ItemSlot& slot : menu.mnuItems)
            slot.clear();
        // Recomputed from the slots just cleared, not left as it was.
        menu.mnuSeparatore1Visible = slotStatesOf(menu.mnuItems).separatorVisible;
        menu.commit();
        return;
    }
    // A good read ends any earlier rejection.
    mod.DatabaseRejected = false;
    mod.AutoStartOn = read.content.autoStart;
    menu.mnuItems = read.content.items;
    // Called only after the slots are replaced, so it works on the new items.
    menu.takeSlotStates();
    menu.commit();
}

void SaveDatabase(ModLanternwick& mod, const MenuModel& menu, Dialogs& dialogs,
                  const QString& version) {
    const QString path = databasePath(mod);
    // The rejection flag tells the writer to keep the rejected file on this save.
    const DatabaseWrite write = writeDatabase(path, menu.mnuItems, mod.AutoStartOn, version,
                                              mod.ProgramFolder, mod.DatabaseRejected);
    // Cleared only when the writer reports the file kept; otherwise the next save tries again.
    if (write.rejectedKept)
        mod.DatabaseRejected = false;
    if (!write.error.failed()) {
        // The items in force are now the ones the user confirmed.
        mod.DatabaseWritableByOthers.clear();
        return;
    }
    // On failure DatabaseWritableByOthers is left as it was.
    dialogs.messageBox(QStringLiteral("Lanternwick Database (\"") + path +
                           QStringLiteral("\") Can NOT Be Saved:\r\n\r\n") +
                           write.error.description + QLatin1Char('.'),
                       QStringLiteral("Lanternwick - Warning!"), Dialogs::Icon::Error,
                       Dialogs::Buttons::Ok);
}
