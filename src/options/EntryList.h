#pragma once

#include <QString>
#include <QStringList>

class QListWidget;

// The Options list as a list of entry texts: it shows each entry's name field, inserts new
// entries at their sorted place and replaces an entry where it stands, never re-sorting.
class EntryList {
public:
    explicit EntryList(QListWidget* list) : list_(list) {}

    int count() const;
    QString entry(int index) const;
    QStringList entries() const;
    void clear();
    void insertSorted(const QString& entry);
    void replace(int index, const QString& entry);
    void remove(int index);
    bool isSelected(int index) const;
    void setSelected(int index, bool selected);
    void setCurrent(int index);
    int selectedCount() const;
    // The last selected index found scanning from 0, or -1.
    int lastSelected() const;

    // The order of entry texts: names without regard to case first, then exactly.
    static bool before(const QString& a, const QString& b);

private:
    QListWidget* list_;
};
