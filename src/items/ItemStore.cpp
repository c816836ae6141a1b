/*
 * Holds the slots in a MenuModel along with the AutoStart flag, and connects them to the database
 * functions. Loading fills them from the file or clears them. Replacing puts a confirmed set in
 * force and saves it. Saving writes them with the current version header and program folder. The
 * rejected_ flag links load and save: a failed load of an existing file sets it, the next save
 * then copies that file aside first, and it is cleared once the copy is kept. Problems are shown
 * in message boxes rather than returned.
 */
#include "items/ItemStore.h"

#include "core/ModLanternwick.h"
#include "core/Version.h"
#include "database/Database.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"

ItemStore::ItemStore(const ModLanternwick& mod, Dialogs& dialogs) : mod_(mod), dialogs_(dialogs) {}

QString ItemStore::path() const {
    return databasePath(mod_);
}

QString ItemStore::versionHeader() {
    // Builds the full label caption and then takes its version field, so the header carries the
    // same version text as the label.
    return Version::field(
        Version::labelCaption(Version::major(), Version::minor(), buildPlatformText()));
}

void ItemStore::LoadDatabase() {
    const QString file = path();
    const DatabaseRead read = readDatabase(file);
    writableByOthers_ = read.writableByOthers;
    if (read.restored)
        dialogs_.messageBox(QStringLiteral("The Lanternwick Database (\"") + file +
                                QStringLiteral("\") Was Being Saved When Lanternwick Was "
                                               "Stopped:\r\n\r\nIts previous content has been "
                                               "put back."),
                            QStringLiteral("Lanternwick - Warning!"), Dialogs::Icon::Information,
                            Dialogs::Buttons::Ok);
    if (read.error.failed()) {
        const LwError& error = read.error;
        if (error.number != LwError::FileNotFound) {
            const QString detail = error.number == LwError::Corrupted
                                       ? QStringLiteral("The File Is CORRUPTED.")
                                       : error.description + QLatin1Char('.');
            dialogs_.messageBox(QStringLiteral("Error in the Lanternwick Database (\"") + file +
                                    QStringLiteral("\"):\r\n\r\n") + detail,
                                QStringLiteral("Lanternwick - Warning!"), Dialogs::Icon::None,
                                Dialogs::Buttons::Ok);
        }
        // A file that cannot be read leaves no item behind; "Start Selected Items" keeps
        // the state it had. The file itself is kept at the first save.
        rejected_ = error.number != LwError::FileNotFound;
        autoStartOn_ = false;
        for (ItemSlot& slot : menu_.mnuItems)
            slot.clear();
        menu_.takeSlotStates(MenuModel::StartItem::Keep);
        menu_.commit();
        return;
    }
    rejected_ = false;
    autoStartOn_ = read.content.autoStart;
    menu_.mnuItems = read.content.items;
    menu_.takeSlotStates();
    menu_.commit();
}

void ItemStore::replace(const SlotArray& items, bool autoStart) {
    menu_.mnuItems = items;
    // The slots take effect and are shown before the save; a failed save leaves them in force
    // while the file keeps its old content.
    menu_.takeSlotStates();
    autoStartOn_ = autoStart;
    menu_.commit();
    SaveDatabase();
}

void ItemStore::SaveDatabase() {
    const QString file = path();
    const DatabaseWrite write = writeDatabase(file, menu_.mnuItems, autoStartOn_, versionHeader(),
                                              mod_.ProgramFolder, rejected_);
    // Cleared even when the replace then failed, because the rejected copy exists already and a
    // later save need not copy it again.
    if (write.rejectedKept)
        rejected_ = false;
    if (!write.error.failed()) {
        // The items in force are now the ones the user confirmed.
        writableByOthers_.clear();
        return;
    }
    dialogs_.messageBox(QStringLiteral("Lanternwick Database (\"") + file +
                            QStringLiteral("\") Can NOT Be Saved:\r\n\r\n") +
                            write.error.description + QLatin1Char('.'),
                        QStringLiteral("Lanternwick - Warning!"), Dialogs::Icon::Error,
                        Dialogs::Buttons::Ok);
}
