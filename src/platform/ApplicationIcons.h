#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// An item's icon comes from the installed application that its command line starts.
namespace ApplicationIcons {

// What the icon is looked up by: the program that the command line starts, as a path where
// it names one or is found on PATH; for "gio launch FILE.desktop" and "gtk-launch ID", the
// application entry it names ("entry:" and its file or id). Empty for a line that cannot be
// read.
QString keyFor(const QString& commandLine);

// The application entry a key names (a desktop file's path or an id), or empty for a program.
QString entryOf(const QString& key);

// The file name of the key's program, for a theme icon named like it.
QString programName(const QString& key);

// An icon given as its picture: this prefix, then the file's bytes in base64.
constexpr char dataPrefix[] = "data:";

// The installed applications' icons for these keys, by key: a theme icon's name or the
// picture of an icon file (dataPrefix). Keys without an application with an icon are left out. It
// reads every installed desktop entry once: call it away from the window thread. Safe in any
// thread.
QHash<QString, QString> find(const QStringList& keys);

// For each command line its key (keyFor) and its application's icon (find), empty when none.
struct Found {
    QString key;
    QString icon;
};
QHash<QString, Found> lookUp(const QStringList& commandLines);

// The lookup runs in a program of its own beside the launcher: GIO, its libraries and every
// desktop entry it reads then stay out of the resident program. It reads command lines, one
// on each line, and answers each with a line "key<TAB>icon".
QString helperName();
QByteArray answer(const QByteArray& commandLines);
QHash<QString, Found> readAnswer(const QStringList& commandLines, const QByteArray& answer);

} // namespace ApplicationIcons
