#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The desktop's applications: their entries and icons, and what a dropped file is.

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

// A file dropped on the Options window, as an item it could become.
struct DroppedFile {
    enum class Kind {
        Application, // an installed application's desktop entry
        Program,     // a file the user may execute
        Folder,
        NotAProgram, // any other file
        Unusable,    // a desktop entry that cannot be started: broken, hidden, not a program
    };
    Kind kind = Kind::Unusable;
    QString name;        // the entry's name in the user's language, else the file's name
    QString commandLine; // what starts it, as the starter reads command lines
};

// Reads what the file at `path` is. Desktop entries are read with the desktop's own reader.
DroppedFile readDroppedFile(const QString& path);

// A desktop entry's Exec value as a command line: its field codes (%U, %f, ...) removed, and
// started in the user's terminal when the entry asks for one. Empty when it cannot be read.
QString commandLineFromExec(const QString& exec, bool inTerminal);

// The entry's localised name, its Exec value and whether it runs in a terminal; false when
// the desktop's reader refuses the entry (broken, hidden, not an application, its program
// missing). On systems without desktop entries, always false.
bool readDesktopEntry(const QString& path, QString* name, QString* exec, bool* inTerminal);

// Qt opens an icon theme's files in the window thread when it draws them: a FIFO there (or a
// device, or a link to one) would hold the program for good. This lists the icon names that
// such a file stands for in the themes Qt searches, so that none of them is ever drawn.
namespace ThemeFiles {
QSet<QString> namesOfUnreadableFiles();
} // namespace ThemeFiles
