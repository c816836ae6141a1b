#include "notify/ItemIcons.h"

#include <QFileInfo>
#include <QTimer>

#include "platform/ApplicationIcons.h"
#include "platform/Desktop.h"

ItemIcons::ItemIcons(Desktop& desktop, int firstDelayMs, QObject* parent)
    : QObject(parent), desktop_(desktop), firstDelayMs_(firstDelayMs) {}

ItemIcons::~ItemIcons() {
    if (worker_.joinable())
        worker_.join();
}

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
    QTimer::singleShot(started_ ? 0 : firstDelayMs_, this, &ItemIcons::startLookup);
    started_ = true;
}

QIcon ItemIcons::iconFor(const QString& commandLine) const {
    return icons_.value(keys_.value(commandLine));
}

void ItemIcons::startLookup() {
    scheduled_ = false;
    QStringList wanted;
    for (const QString& line : std::as_const(pending_)) {
        const auto key = keys_.constFind(line);
        if (key == keys_.cend() || icons_.value(*key).isNull())
            wanted << line;
    }
    if (wanted.isEmpty())
        return;
    if (worker_.joinable())
        worker_.join();
    working_ = true;
    worker_ = std::thread([this, wanted] {
        QHash<QString, QString> keys;
        for (const QString& line : wanted)
            keys.insert(line, ApplicationIcons::keyFor(line));
        const QHash<QString, QString> found = desktop_.applicationIcons(keys.values());
        QMetaObject::invokeMethod(
            this, [this, keys, found] { takeResults(keys, found); }, Qt::QueuedConnection);
    });
}

void ItemIcons::takeResults(const QHash<QString, QString>& keys,
                            const QHash<QString, QString>& found) {
    working_ = false;
    for (auto line = keys.cbegin(); line != keys.cend(); ++line) {
        const QString& key = line.value();
        keys_.insert(line.key(), key);
        // The theme is asked here only: it is not made for other threads.
        const QString named = found.value(key);
        QIcon icon;
        if (named.startsWith(QLatin1Char('/'))) {
            if (QFileInfo::exists(named))
                icon = QIcon(named);
        } else if (!named.isEmpty() && QIcon::hasThemeIcon(named)) {
            icon = QIcon::fromTheme(named);
        }
        // No application with an icon: a theme icon named like the program will do.
        const QString program = ApplicationIcons::programName(key);
        if (icon.isNull() && !program.isEmpty() && QIcon::hasThemeIcon(program))
            icon = QIcon::fromTheme(program);
        icons_.insert(key, icon);
    }
    emit changed();
    if (again_) {
        again_ = false;
        update(pending_);
    }
}
