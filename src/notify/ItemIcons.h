#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QSet>
#include <QStringList>

#include "platform/Applications.h"

class ApplicationIconLookup;
class Clock;
class Memory;

// The icons of the menu's items, found from their command lines by a lookup that runs apart
// from the program, and kept by program, so that neither start-up nor the menu waits for
// them: an entry shows without its icon until the icon is known.
class ItemIcons : public QObject {
    Q_OBJECT
public:
    // The program's first lookup waits this long, so that start-up docks the icon first.
    static constexpr int afterStartMs = 1000;
    // The first lookup waits `firstDelayMs` by `clock`; once the last lookup is done, the
    // memory that start-up freed goes back.
    ItemIcons(ApplicationIconLookup& lookup, Memory& memory, Clock& clock, int firstDelayMs,
              QObject* parent = nullptr);
    // With the desktop's services and the real time.

    // Looks up the icons that these command lines need and that are not known yet, also
    // those found missing before (an application may have been installed since).
    void update(const QStringList& commandLines);
    // The icon as far as known: null when the item has none, or none yet.
    QIcon iconFor(const QString& commandLine) const;

signals:
    // Icons were found: the menu shows them.
    void changed();

private:
    static QIcon fromTheme(const QString& name, const QSet<QString>& unreadable);
    void startLookup();
    void takeResults(const QStringList& asked,
                     const QHash<QString, ApplicationIcons::Found>& found);

    ApplicationIconLookup& lookup_;
    Memory& memory_;
    Clock& clock_;
    int firstDelayMs_;
    bool started_ = false;         // the first lookup has been scheduled
    bool scheduled_ = false;       // a lookup is about to start
    bool working_ = false;         // a lookup runs
    bool again_ = false;           // the lines changed while it ran
    QStringList pending_;          // the command lines that the menu shows
    QHash<QString, QString> keys_; // command line -> program key
    QHash<QString, QIcon> icons_;  // program key -> icon, null when it has none
};
