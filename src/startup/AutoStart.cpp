#include "startup/AutoStart.h"

#include "core/ModLanternwick.h"
#include "startup/Switches.h"

bool HandOffAutoStart(const ModLanternwick& mod, const std::function<void()>& mnuStartItem_Click,
                      const std::function<void()>& mnuQuitItem_Click) {
    if (!mod.AutoStartOn)
        return false;
    mnuStartItem_Click();
    if (!Switches::isExit(mod.ArgumentString))
        return false;
    mnuQuitItem_Click();
    return true;
}
