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
        // the state it had.
        mod.AutoStartOn = false;
        for (ItemSlot& slot : menu.mnuItems)
            slot.clear();
        menu.mnuSeparatore1Visible = false;
        menu.commit();
        return;
    }

    mod.AutoStartOn = content.autoStart;
    menu.mnuItems = content.items;
    menu.mnuSeparatore1Visible = content.anyNamed;
    menu.mnuStartItemEnabled = content.markedCount > 0;
    menu.commit();
}

void SaveDatabase(const ModLanternwick& mod, const MenuModel& menu, Dialogs& dialogs,
                  const QString& version) {
    const QByteArray bytes =
        DatabaseFormat::write(menu.mnuItems, mod.AutoStartOn, version, mod.ProgramFolder);
    const LwError error = DatabaseFile::replace(databasePath(mod), bytes);
    if (!error.failed())
        return;
    dialogs.messageBox(
        QStringLiteral("Lanternwick Database (\"") + databasePath(mod) +
            QStringLiteral("\") Can NOT Be Saved:\r\n\r\n") + error.description + QLatin1Char('.'),
        QStringLiteral("Lanternwick - Warning!"), Dialogs::Icon::Error, Dialogs::Buttons::Ok);
}
