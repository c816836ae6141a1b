#include "startup/AutoStart.h"

#include "core/ModLanternwick.h"
#include "startup/Switches.h"

QString autoStartWithheld(const ModLanternwick& mod, const QString& databasePath) {
    if (!mod.AutoStartOn || mod.DatabaseWritableByOthers.isEmpty())
        return {};
    return QStringLiteral("\"%1\" %2, so its marked items were not started: AutoStart starts "
                          "nothing that someone else may have written. Start them from the "
                          "menu.")
        .arg(databasePath, mod.DatabaseWritableByOthers);
}

bool HandOffAutoStart(const ModLanternwick& mod, const std::function<void()>& mnuStartItem_Click,
                      const std::function<void()>& mnuQuitItem_Click) {
    // Items that someone else may have written are not started unasked: they would run as
    // whoever starts the program, the administrator included.
    if (!mod.AutoStartOn || !mod.DatabaseWritableByOthers.isEmpty())
        return false;
    mnuStartItem_Click();
    if (!Switches::isExit(mod.ArgumentString))
        return false;
    mnuQuitItem_Click();
    return true;
}
