#include "notify/ItemIcons.h"

#include <QPixmap>
#include <QTimer>

#include "core/Clock.h"
#include "platform/Applications.h"
#include "platform/Desktop.h"

ItemIcons::ItemIcons(ApplicationIconLookup& lookup, Memory& memory, Clock& clock, int firstDelayMs,
                     QObject* parent)
    : QObject(parent), lookup_(lookup), memory_(memory), clock_(clock),
      firstDelayMs_(firstDelayMs) {}

void ItemIcons::update(const QStringList& commandLines) {
    pending_ = commandLines;
    if (working_) {
        // Once the running lookup is done, another one for what is still missing.
        again_ = true;
        return;
    }
    if (scheduled_)
        return;
    scheduled_ = true;
    if (started_)
        QTimer::singleShot(0, this, &ItemIcons::startLookup);
    else
        clock_.after(firstDelayMs_, this, [this] { startLookup(); });
    started_ = true;
}

QIcon ItemIcons::iconFor(const QString& commandLine) const {
    return icons_.value(keys_.value(commandLine));
}

// Qt also finds a name as a picture in its fallback folders (/usr/share/pixmaps), where a
// tray host that looks the name up in its own icon theme does not: such an icon goes out
// as a picture without its name.
QIcon ItemIcons::fromTheme(const QString& name, const QSet<QString>& unreadable) {
    // Qt would open such a file here, in the window thread, and wait on it for good.
    if (unreadable.contains(name) || !QIcon::hasThemeIcon(name))
        return {};
    const QStringList fallback = QIcon::fallbackSearchPaths();
    QIcon::setFallbackSearchPaths({});
    const bool themed = QIcon::hasThemeIcon(name);
    QIcon::setFallbackSearchPaths(fallback);
    const QIcon found = QIcon::fromTheme(name);
    if (themed)
        return found;
    QIcon picture;
    for (const int side : {16, 22, 24, 32, 48})
        picture.addPixmap(found.pixmap(side));
    return picture;
}

void ItemIcons::startLookup() {
    scheduled_ = false;
    QStringList wanted;
    for (const QString& line : std::as_const(pending_)) {
        const auto key = keys_.constFind(line);
        if (!wanted.contains(line) && (key == keys_.cend() || icons_.value(*key).isNull()))
            wanted << line;
    }
    if (wanted.isEmpty())
        return;
    working_ = true;
    lookup_.findApplicationIcons(
        wanted, this, [this, wanted](const QHash<QString, ApplicationIcons::Found>& found) {
            takeResults(wanted, found);
        });
}

void ItemIcons::takeResults(const QStringList& asked,
                            const QHash<QString, ApplicationIcons::Found>& found) {
    working_ = false;
    const QSet<QString> unreadable = ThemeFiles::namesOfUnreadableFiles();
    for (const QString& line : asked) {
        const auto answer = found.constFind(line);
        if (answer == found.cend())
            continue; // not answered: asked again next time
        const QString& key = answer->key;
        keys_.insert(line, key);
        QIcon icon;
        // A file's picture comes as data, read by the lookup: no file that an entry names is
        // opened here (a FIFO would hold the window thread for good).
        if (answer->icon.startsWith(QLatin1String(ApplicationIcons::dataPrefix))) {
            QPixmap picture;
            if (picture.loadFromData(QByteArray::fromBase64(
                    answer->icon.mid(int(sizeof ApplicationIcons::dataPrefix) - 1).toLatin1())))
                icon = QIcon(picture);
        } else if (!answer->icon.isEmpty()) {
            icon = fromTheme(answer->icon, unreadable);
        }
        // No application with an icon: a theme icon named like the program will do.
        const QString program = ApplicationIcons::programName(key);
        if (icon.isNull() && !program.isEmpty())
            icon = fromTheme(program, unreadable);
        icons_.insert(key, icon);
    }
    emit changed();
    if (again_) {
        again_ = false;
        update(pending_);
    } else {
        memory_.releaseFreeMemory(); // the lookup was the last of start-up's work
    }
}
