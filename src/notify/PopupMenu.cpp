#include "notify/PopupMenu.h"

PopupMenu::PopupMenu(MenuModel& model, QWidget* parent)
    : QMenu(QStringLiteral("&Main"), parent), model_(model) {
    mnuCancelItem = addAction(QStringLiteral("&Cancel"));
    mnuStartItem = addAction(QStringLiteral("&Start Selected Items"));
    mnuSeparatore0 = addSeparator();
    for (int k = 0; k < SlotCount; ++k) {
        QAction* item = addAction(QString());
        // Choosing an item must never change its mark: Qt toggles a checkable action before
        // it reports the trigger, so the mark is redrawn from the model right away.
        connect(item, &QAction::triggered, this, [this, k] {
            refresh();
            emit itemChosen(k);
        });
        mnuItems[k] = item;
    }
    mnuSeparatore1 = addSeparator();
    mnuOptionsItem = addAction(QStringLiteral("&Options..."));
    mnuAboutItem = addAction(QStringLiteral("&About Lanternwick..."));
    mnuQuitItem = addAction(QStringLiteral("&Exit Lanternwick"));

    connect(mnuStartItem, &QAction::triggered, this, &PopupMenu::startChosen);
    connect(mnuOptionsItem, &QAction::triggered, this, &PopupMenu::optionsChosen);
    connect(mnuAboutItem, &QAction::triggered, this, &PopupMenu::aboutChosen);
    connect(mnuQuitItem, &QAction::triggered, this, &PopupMenu::quitChosen);
    connect(&model_, &MenuModel::changed, this, &PopupMenu::refresh);
    refresh();
}

void PopupMenu::setWithheld(bool withheld) {
    withheld_ = withheld;
    refresh();
}

void PopupMenu::refresh() {
    for (int k = 0; k < SlotCount; ++k) {
        const ItemSlot& slot = model_.mnuItems[k];
        QAction* item = mnuItems[k];
        item->setText(slot.Caption);
        // Only marked items draw a check mark; an unmarked one shows no empty box.
        item->setCheckable(slot.Checked);
        item->setChecked(slot.Checked);
        item->setVisible(slot.Visible);
    }
    mnuStartItem->setEnabled(model_.mnuStartItemEnabled);
    mnuSeparatore1->setVisible(model_.mnuSeparatore1Visible);
    mnuOptionsItem->setEnabled(model_.mnuOptionsItemEnabled);
    mnuAboutItem->setEnabled(model_.mnuAboutItemEnabled);
    for (QAction* fixed :
         {mnuCancelItem, mnuStartItem, mnuSeparatore0, mnuOptionsItem, mnuAboutItem, mnuQuitItem})
        fixed->setVisible(!withheld_);
    if (withheld_) {
        for (QAction* item : mnuItems)
            item->setVisible(false);
        mnuSeparatore1->setVisible(false);
    }
}
