/*
 * Starts the processes named by the menu model's slots and shows a warning box when a start fails.
 * mnuItems_Click checks the index and an empty Tag before launching one slot. mnuStartItem_Click
 * launches every visible, checked slot with a Tag, in slot order.
 */
#include "notify/MenuCommands.h"

#include "platform/Dialogs.h"
#include "platform/Processes.h"

// No range check here, so callers keep index within 0 to SlotCount-1.
void MenuCommands::launch(int index) {
    const ItemSlot& slot = menu_.mnuItems[index];
    if (starter_.start(slot.Tag))
        return;
    // The system's reason, where it gives one, on a line of its own below the warning.
    const QString reason = starter_.lastFailure();
    dialogs_.messageBox(
        QStringLiteral("Error Starting \"") + slot.Caption +
            QStringLiteral("\".\r\nChech the Path of the Application.") +
            (reason.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + reason + QLatin1Char('.')),
        QStringLiteral("Lanternwick - Warning!"), Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
}

void MenuCommands::mnuItems_Click(int index) {
    if (index < 0 || index >= SlotCount || menu_.mnuItems[index].Tag.isEmpty())
        return;
    launch(index);
}

void MenuCommands::mnuStartItem_Click() {
    for (int k = 0; k < SlotCount; ++k) {
        const ItemSlot& slot = menu_.mnuItems[k];
        if (slot.Visible && slot.Checked && !slot.Tag.isEmpty())
            launch(k);
    }
}
