/*
 * Opens the Options window from its menu item: flags it showing, attaches the menu, shows it.
 */
#include "notify/FrmLanternwick.h"

void FrmLanternwick::mnuOptionsItem_Click() {
    OptionsShowing = true;
    attachMenuToHost();
    show();
}
