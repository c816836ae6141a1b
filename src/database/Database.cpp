#include "database/Database.h"

#include "core/ModLanternwick.h"
#include "database/DatabaseFile.h"
#include "database/DatabaseFormat.h"
#include "platform/Dialogs.h"

QString databasePath(const ModLanternwick& mod) {
    return mod.AppFolder + QStringLiteral("Lanternwick.ini");
}

void LoadDatabase(ModLanternwick& mod, MenuModel& menu, Dialogs& dialogs) {
    QByteArray bytes;
    LwError error = DatabaseFile::readAll(databasePath(mod), &bytes);
    DatabaseFormat::Content content;
    if (!error.failed())
        error = DatabaseFormat::read(bytes, &content);

    if (error.failed()) {
        if (error.number != LwError::FileNotFound) {
            const QString detail = error.number == LwError::Corrupted
                                       ? QStringLiteral("The File Is CORRUPTED.")
                                       : error.description + QLatin1Char('.');
            dialogs.messageBox(QStringLiteral("Error in the Lanternwick Database (\"") +
                                   databasePath(mod) + QStringLiteral("\"):\r\n\r\n") + detail,
                               QStringLiteral("Lanternwick - Warning!"), Dialogs::Icon::None,
                               Dialogs::Buttons::Ok);
        }
        // A file that cannot be read leaves no item behind; "Start Selected Items" keeps
        // the state it had. The file itself is kept at the first save.
        mod.DatabaseRejected = error.number != LwError::FileNotFound;
        mod.AutoStartOn = false;
        for (ItemSlot& slot : menu.mnuItems)
            slot.clear();
        menu.mnuSeparatore1Visible = false;
        menu.commit();
        return;
    }

    mod.DatabaseRejected = false;
    mod.AutoStartOn = content.autoStart;
    menu.mnuItems = content.items;
    menu.mnuSeparatore1Visible = content.anyNamed;
    menu.mnuStartItemEnabled = content.markedCount > 0;
    menu.commit();
}

void SaveDatabase(ModLanternwick& mod, const MenuModel& menu, Dialogs& dialogs,
                  const QString& version) {
    const QString path = databasePath(mod);
    LwError error;
    // A file rejected at start holds the user's items with a fault: it is kept before it
    // is overwritten, so that a typo made by hand never costs them.
    if (mod.DatabaseRejected) {
        error = DatabaseFile::keepRejected(path);
        if (error.number == LwError::FileNotFound)
            error = LwError::none(); // removed meanwhile: nothing is left to keep
        if (!error.failed())
            mod.DatabaseRejected = false;
    }
    if (!error.failed()) {
        const QByteArray bytes =
            DatabaseFormat::write(menu.mnuItems, mod.AutoStartOn, version, mod.ProgramFolder);
        error = DatabaseFile::replace(path, bytes);
    }
    if (!error.failed())
        return;
    dialogs.messageBox(
        QStringLiteral("Lanternwick Database (\"") + path +
            QStringLiteral("\") Can NOT Be Saved:\r\n\r\n") + error.description + QLatin1Char('.'),
        QStringLiteral("Lanternwick - Warning!"), Dialogs::Icon::Error, Dialogs::Buttons::Ok);
}
