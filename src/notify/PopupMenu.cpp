#include "notify/PopupMenu.h"

#include <QApplication>
#include <QMouseEvent>

#include "core/TextRules.h"
#include "notify/ItemIcons.h"
#include "notify/MenuAccessible.h"

PopupMenu::PopupMenu(MenuModel& model, ItemIcons& icons, QWidget* parent)
    : QMenu(QStringLiteral("&Main"), parent), model_(model), icons_(icons) {
    mnuCancelItem = addAction(QStringLiteral("&Cancel"));
    mnuStartItem = addAction(QStringLiteral("&Start Selected Items"));
    mnuSeparatore0 = addSeparator();
    // The menu drops every connection of an entry to itself when the entry is taken out
    // (hidden): the entries' connections hang on an object of their own.
    auto* handlers = new QObject(this);
    for (int k = 0; k < SlotCount; ++k) {
        QAction* item = addAction(QString());
        // Choosing an item must never change its mark: Qt toggles a checkable action before
        // it reports the trigger, so the mark is redrawn from the model right away.
        connect(item, &QAction::triggered, handlers, [this, k] {
            refresh();
            emit itemChosen(k);
        });
        mnuItems[k] = item;
    }
    mnuSeparatore1 = addSeparator();
    mnuOptionsItem = addAction(QStringLiteral("&Options..."));
    mnuAboutItem = addAction(QStringLiteral("&About Lanternwick..."));
    mnuQuitItem = addAction(QStringLiteral("&Exit Lanternwick"));
    entries_ = actions();
    // A screen reader names the menu by the program and reads the items' marks.
    setAccessibleName(QStringLiteral("Lanternwick"));
    MenuAccessible::describe(this, QList<QAction*>(mnuItems.begin(), mnuItems.end()));

    connect(mnuStartItem, &QAction::triggered, handlers, [this] { emit startChosen(); });
    connect(mnuOptionsItem, &QAction::triggered, handlers, [this] { emit optionsChosen(); });
    connect(mnuAboutItem, &QAction::triggered, handlers, [this] { emit aboutChosen(); });
    connect(mnuQuitItem, &QAction::triggered, handlers, [this] { emit quitChosen(); });
    connect(&model_, &MenuModel::changed, this, [this] {
        refresh();
        lookUpIcons();
    });
    connect(&icons_, &ItemIcons::changed, this, &PopupMenu::showIcons);
    refresh();
}

void PopupMenu::popUpFromIcon(const QPoint& at, IconArea iconArea) {
    pressAt_ = at;
    iconArea_ = std::move(iconArea);
    openedByPress_.start();
    popup(at);
}

void PopupMenu::releaseWindow() {
    if (!isVisible() && testAttribute(Qt::WA_WState_Created))
        destroy();
}

bool PopupMenu::isSecondPressOnIcon(const QPoint& globalPos) const {
    if (!openedByPress_.isValid() || openedByPress_.elapsed() > QApplication::doubleClickInterval())
        return false;
    // Without the icon's place (hosts that do not say), a press where the first one was.
    if (const QRect area = iconArea_ ? iconArea_() : QRect(); area.isValid())
        return area.contains(globalPos);
    return (globalPos - pressAt_).manhattanLength() <= QApplication::startDragDistance();
}

void PopupMenu::mousePressEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    if (!rect().contains(event->position().toPoint()) && isSecondPressOnIcon(global)) {
        openedByPress_.invalidate();
        event->accept();
        return;
    }
    QMenu::mousePressEvent(event);
}

void PopupMenu::refresh() {
    for (int k = 0; k < SlotCount; ++k) {
        const ItemSlot& slot = model_.mnuItems[k];
        QAction* item = mnuItems[k];
        item->setText(TextRules::shownLabel(slot.Caption));
        // Only marked items draw a check mark; an unmarked one shows no empty box.
        item->setCheckable(slot.Checked);
        item->setChecked(slot.Checked);
        item->setVisible(slot.Visible);
    }
    mnuStartItem->setEnabled(model_.mnuStartItemEnabled);
    mnuSeparatore1->setVisible(model_.mnuSeparatore1Visible);
    mnuOptionsItem->setEnabled(model_.mnuOptionsItemEnabled);
    mnuAboutItem->setEnabled(model_.mnuAboutItemEnabled);
    placeEntries();
    showIcons();
}

// Hidden entries are taken out of the menu, so that what reads the menu (a screen reader)
// meets only what is shown; hosts still get every entry, by its fixed number.
void PopupMenu::placeEntries() {
    QAction* next = nullptr;
    for (auto it = entries_.crbegin(); it != entries_.crend(); ++it) {
        QAction* entry = *it;
        const bool inMenu = actions().contains(entry);
        if (entry->isVisible()) {
            if (!inMenu)
                insertAction(next, entry);
            next = entry;
        } else if (inMenu) {
            removeAction(entry);
        }
    }
}

// Only when the slots change: choosing an item redraws it but changes no command line.
void PopupMenu::lookUpIcons() {
    QStringList commandLines;
    for (const ItemSlot& slot : model_.mnuItems) {
        if (slot.Visible)
            commandLines << slot.Tag;
    }
    icons_.update(commandLines);
}

void PopupMenu::showIcons() {
    for (int k = 0; k < SlotCount; ++k) {
        const ItemSlot& slot = model_.mnuItems[k];
        // A marked entry shows the style's check box in place of its icon here: Qt's styles
        // draw a checkable entry's icon where the check box would be (they only sink it a
        // little), hiding the mark. Hosts that draw both side by side still get the icon.
        QAction* entry = mnuItems[k];
        const QIcon application = slot.Visible ? icons_.iconFor(slot.Tag) : QIcon();
        const QIcon icon = slot.Checked ? QIcon() : application;
        const QIcon beside = slot.Checked ? application : QIcon();
        const QIcon before = entry->property(MarkedIconProperty).value<QIcon>();
        // Each change of an entry goes to the hosts that draw the menu: only real ones.
        if (beside.cacheKey() != before.cacheKey()) {
            entry->setProperty(MarkedIconProperty, QVariant::fromValue(beside));
            entry->setIcon(icon); // tells the hosts
        } else if (icon.cacheKey() != entry->icon().cacheKey()) {
            entry->setIcon(icon);
        }
    }
}
