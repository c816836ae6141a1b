/*
 * Each row keeps its whole entry text under EntryRole and shows only the name field, so callers
 * read and write entries by index while the widget displays names. insertSorted walks down the
 * rows comparing with before, and the selection queries scan every row.
 */
#include "options/EntryList.h"

#include <QListWidget>

#include "core/TextRules.h"
#include "options/ListEntry.h"

namespace {
constexpr int EntryRole = Qt::UserRole;

// The list shows the name field only; the flag and command line stay out of sight.
QString shown(const QString& entry) {
    // The name field is padded: "Foo   " shows as "Foo".
    QString name = entry.left(ListEntry::NameWidth);
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}
} // namespace

int EntryList::count() const {
    return list_->count();
}

QString EntryList::entry(int index) const {
    return list_->item(index)->data(EntryRole).toString();
}

QStringList EntryList::entries() const {
    QStringList all;
    for (int i = 0; i < count(); ++i)
        all << entry(i);
    return all;
}

void EntryList::clear() {
    list_->clear();
}

bool EntryList::before(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    // Ties in case are broken exactly: "ABC" against "abc" folds to 0, then 'A' < 'a' puts "ABC"
    // first.
    return folded != 0 ? folded < 0 : a < b;
}

void EntryList::insertSorted(const QString& text) {
    int at = 0;
    // Stops at the first entry the text sorts before, so an equal entry goes after the existing
    // ones.
    while (at < count() && !before(text, entry(at)))
        ++at;
    auto* item = new QListWidgetItem;
    list_->insertItem(at, item);
    replace(at, text);
}

void EntryList::replace(int index, const QString& text) {
    QListWidgetItem* item = list_->item(index);
    item->setData(EntryRole, text);
    item->setText(shown(text));
    item->setData(Qt::AccessibleTextRole, TextRules::spokenCaption(shown(text)));
}

void EntryList::remove(int index) {
    delete list_->takeItem(index);
}

bool EntryList::isSelected(int index) const {
    return list_->item(index)->isSelected();
}

void EntryList::setSelected(int index, bool selected) {
    list_->item(index)->setSelected(selected);
}

void EntryList::setCurrent(int index) {
    // NoUpdate moves the current row without touching the selection.
    list_->setCurrentRow(index, QItemSelectionModel::NoUpdate);
}

int EntryList::selectedCount() const {
    int n = 0;
    for (int i = 0; i < count(); ++i)
        n += isSelected(i) ? 1 : 0;
    return n;
}

int EntryList::lastSelected() const {
    int last = -1;
    for (int i = 0; i < count(); ++i) {
        if (isSelected(i))
            last = i;
    }
    return last;
}
