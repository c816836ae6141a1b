/*
 * Gives screen readers a custom reading of the pop-up menu and of the entries it holds. describe()
 * installs one accessibility factory and flags the menu and its entries with a property. The
 * factory builds readings only for flagged objects: MenuTreeAccessible for the menu, and
 * MenuEntryAccessible for an action whose parent is a QMenu. The tree's children are looked up
 * live from the menu's actions. Each entry reports its caption, screen rectangle and state, reads
 * as a check box when flagged markable, and exposes a single press action that triggers it.
 */
#include "notify/MenuAccessible.h"

#include <QAction>
#include <QMenu>

#include "core/TextRules.h"

namespace {

const char* const described = "lanternwick-accessible";
const char* const markable = "lanternwick-markable";

// Returning null for an unflagged object leaves Qt to build its usual reading of it.
QAccessibleInterface* describedObject(const QString&, QObject* object) {
    if (!object || !object->property(described).toBool())
        return nullptr;
    if (auto* menu = qobject_cast<QMenu*>(object))
        return new MenuTreeAccessible(menu);
    auto* action = qobject_cast<QAction*>(object);
    // The entry's menu is taken from the action's parent, so a flagged action not parented by a
    // QMenu still gets no custom reading.
    auto* menu = action ? qobject_cast<QMenu*>(action->parent()) : nullptr;
    return menu ? new MenuEntryAccessible(action, menu, action->property(markable).toBool())
                : nullptr;
}

} // namespace

namespace MenuAccessible {

void describe(QMenu* menu, const QList<QAction*>& markableEntries) {
    // The static initializer installs the factory once, however often describe() is called.
    static const bool installed = [] {
        QAccessible::installFactory(describedObject);
        return true;
    }();
    Q_UNUSED(installed);
    // Marks are set before any cached reading is dropped, so the rebuilt entry reading already
    // sees them. Actions added to the menu after this call are not flagged.
    for (QAction* entry : markableEntries)
        entry->setProperty(markable, true);
    QObjectList objects{menu};
    for (QAction* entry : menu->actions())
        objects << entry;
    for (QObject* object : objects) {
        object->setProperty(described, true);
        // Qt may have made and kept its own reading of the object already (it does on the
        // first event about it): it makes ours from now on.
        if (QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(object);
            cached && !dynamic_cast<MenuTreeAccessible*>(cached) &&
            !dynamic_cast<MenuEntryAccessible*>(cached))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
    }
}

} // namespace MenuAccessible

MenuTreeAccessible::MenuTreeAccessible(QMenu* menu)
    : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

QMenu* MenuTreeAccessible::menu() const {
    return static_cast<QMenu*>(widget());
}

QString MenuTreeAccessible::text(QAccessible::Text t) const {
    const QString own = QAccessibleWidget::text(t);
    // Falls back to the menu's accessible name only for Name, when Qt's own text is empty.
    return own.isEmpty() && t == QAccessible::Name ? menu()->accessibleName() : own;
}

// The entries the menu holds are the ones it shows: hidden ones are taken out of it.
int MenuTreeAccessible::childCount() const {
    return static_cast<int>(menu()->actions().size());
}

QAccessibleInterface* MenuTreeAccessible::child(int index) const {
    const QList<QAction*> entries = menu()->actions();
    // An index outside the current actions gives null.
    return index >= 0 && index < entries.size()
               ? QAccessible::queryAccessibleInterface(entries.at(index))
               : nullptr;
}

int MenuTreeAccessible::indexOfChild(const QAccessibleInterface* child) const {
    auto* action = child ? qobject_cast<QAction*>(child->object()) : nullptr;
    // Gives -1 for a child that is no action or an action the menu no longer holds.
    return action ? static_cast<int>(menu()->actions().indexOf(action)) : -1;
}

QAccessibleInterface* MenuTreeAccessible::childAt(int x, int y) const {
    // The factory's point is in screen coordinates, so it is mapped into the menu before asking
    // for the action there.
    QAction* action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
    return action ? QAccessible::queryAccessibleInterface(action) : nullptr;
}

MenuEntryAccessible::MenuEntryAccessible(QAction* action, QMenu* menu, bool markable)
    : action_(action), menu_(menu), markable_(markable) {}

bool MenuEntryAccessible::isValid() const {
    // Both pointers are QPointer, so the reading turns invalid once the action or the menu is
    // destroyed.
    return action_ && menu_;
}

QObject* MenuEntryAccessible::object() const {
    return action_;
}

QWindow* MenuEntryAccessible::window() const {
    return menu_ ? menu_->windowHandle() : nullptr;
}

QAccessibleInterface* MenuEntryAccessible::parent() const {
    return QAccessible::queryAccessibleInterface(menu_);
}

QString MenuEntryAccessible::text(QAccessible::Text t) const {
    // Only Name has text. Separators have none.
    if (!action_ || action_->isSeparator() || t != QAccessible::Name)
        return {};
    return TextRules::spokenCaption(action_->text());
}

QRect MenuEntryAccessible::rect() const {
    // An entry taken out of the menu has no geometry, so its rectangle is empty.
    if (!isValid() || !menu_->actions().contains(action_))
        return {};
    // actionGeometry is relative to the menu, so it is moved by the menu's screen origin.
    return menu_->actionGeometry(action_).translated(menu_->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role MenuEntryAccessible::role() const {
    if (action_ && action_->isSeparator())
        return QAccessible::Separator;
    return markable_ ? QAccessible::CheckBox : QAccessible::MenuItem;
}

QAccessible::State MenuEntryAccessible::state() const {
    QAccessible::State s;
    if (!isValid())
        return s;
    // Invisible when either the menu is closed or the entry is hidden.
    s.invisible = !menu_->isVisible() || !action_->isVisible();
    s.focused = menu_->activeAction() == action_;
    // Separators always read as disabled.
    s.disabled = action_->isSeparator() || !action_->isEnabled();
    s.checkable = markable_;
    s.checked = markable_ && action_->isChecked();
    return s;
}

void* MenuEntryAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Only the action interface is offered. Any other kind gives null.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

// Pressing an entry chooses it, as a click does: an item starts and keeps its mark.
QStringList MenuEntryAccessible::actionNames() const {
    if (!action_ || action_->isSeparator())
        return {};
    return {pressAction()};
}

void MenuEntryAccessible::doAction(const QString& actionName) {
    // Disabled entries and unknown action names are ignored.
    if (isValid() && action_->isEnabled() && actionName == pressAction())
        action_->trigger();
}
