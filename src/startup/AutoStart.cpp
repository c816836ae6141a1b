#include "startup/AutoStart.h"

#include "items/ItemStore.h"
#include "startup/Switches.h"

QString autoStartWithheld(const ItemStore& store) {
    if (!store.autoStartOn() || store.writableByOthers().isEmpty())
        return {};
    return QStringLiteral("\"%1\" %2, so its marked items were not started: AutoStart starts "
                          "nothing that someone else may have written. Start them from the "
                          "menu.")
        .arg(store.path(), store.writableByOthers());
}

bool HandOffAutoStart(const ItemStore& store, const QString& argumentString,
                      const std::function<void()>& mnuStartItem_Click,
                      const std::function<void()>& mnuQuitItem_Click) {
    // Items that someone else may have written are not started unasked: they would run as
    // whoever starts the program, the administrator included.
    if (!store.autoStartOn() || !store.writableByOthers().isEmpty())
        return false;
    mnuStartItem_Click();
    if (!Switches::isExit(argumentString))
        return false;
    mnuQuitItem_Click();
    return true;
}
