#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

#include "core/Error.h"

// Files and text as the system keeps them: safe reading and replacing, the system's error
// words, the local code page, the volumes, the program files a folder holds, the program's folder.

// The program's two files are read and written only through here.
//
// A path's last part may be a symbolic link (a dotfiles set-up): it is followed when the user
// or the administrator made it, or when nobody but the folder's owner may add files there.
// A link that another user could have planted in a shared folder is never followed, so that
// no save writes (and no read reads) a file outside the program's folder on someone else's say.
namespace FileAccess {

// A regular file opened for reading. Anything else (a FIFO, a device, a folder) is refused
// at once, so that opening it can neither block nor stream without end.
class RegularFile {
public:
    RegularFile() = default;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    LwError open(const QString& path);
    // Appends up to maxBytes to *bytes; fewer only at the end of the file.
    LwError read(qint64 maxBytes, QByteArray* bytes);
    // Why someone other than the user and the administrator may have written the open file
    // ("belongs to bob", "may be written by everyone"), or empty when nobody else can have.
    QString writableByOthers() const;

private:
    friend LwError keepCopy(const QString& from, const QString& to);
    qintptr handle_ = -1;
};

// Puts bytes in place of the file at path in one step: the new content is written to a file
// beside it and made durable, and only then renamed over the old one, so that a failure, a
// kill or a power cut leaves the old file or the new one, never a mix or an empty file. The
// new file is made readable by its owner alone, takes the old one's ACL before its first byte,
// and the old one's owner and full mode only once complete. Where no file may be made beside
// it, or the new file could not keep the old one's owner, the file is written in place: the
// old content is first kept in a private file of the user's (see recoverInterruptedSave), and
// any failure puts it back. A file without its owner's write permission is not replaced.
LwError replace(const QString& path, const QByteArray& bytes);

// Keeps a copy of the regular file at from as a new file at to, with from's mode, ACL and
// attributes. An older copy at to is removed first, but only when it is a regular file of the
// user's own: a link, a folder or another user's file there makes this fail, changing nothing.
LwError keepCopy(const QString& from, const QString& to);

// Removes this user's temporary files that saves of path ended part-way (a kill, a power
// cut) left beside it: only files of the name the saves give them, never through a link.
void removeStaleTemporaries(const QString& path);

// A save in place that a kill or a power cut ended part-way left the old content in the
// user's private copy: unless the file holds the complete new content, the old one is put
// back. Restored tells that the file was put back so.
enum class Recovery { Nothing, Completed, Restored };
Recovery recoverInterruptedSave(const QString& path);

} // namespace FileAccess

class QFileDevice;

// Failures of the OS as the program reports them: the number comes from the call, the text
// is the OS's own description.
namespace OsError {
// A path that names a folder, a FIFO or a device where a regular file is needed.
LwError notAFile(bool isFolder);
// Maps the last failure of a file device to a number and its description.
LwError fromFile(const QFileDevice& file);
LwError fromErrno(int errnoValue);
// Whether an errno value says the disk (or the user's share of it) is full: the numbers differ
// from system to system.
bool isDiskFull(int errnoValue);
} // namespace OsError

// The system's 8-bit text (file contents, paths, command lines; UTF-8 here) as strings,
// without loss: a byte that is no part of a valid sequence becomes one of U+DC80 to U+DCFF,
// which encode() turns back into the same byte. A value nobody edited is so written and
// passed on byte for byte as it was read.
namespace LocalText {
QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);
} // namespace LocalText

// The machine's "drives": on Windows the drive letters, elsewhere the mounted volumes that
// can hold user files, each named by its root folder.
namespace Volumes {
QStringList list();
// The volume that holds an existing path, or an empty text.
QString holding(const QString& path);
} // namespace Volumes

// What the Browse window's type for programs lists: the names of the system's programs, and
// whether only files one may execute are among them (where programs carry no extension).
struct ProgramFiles {
    QStringList patterns;
    bool executablesOnly = false;
};
ProgramFiles programFiles();

// Hands each file of the folder whose name matches one of the patterns (wildcards, without
// regard to case) to `take`, in the folder's own order, as QDir lists QDir::Files: no folder,
// no hidden file, no link that leads nowhere; with `executablesOnly` only the files that the
// user may run. Stops where `take` answers false. Reads the folder once, with no more asked of
// each file than those rules need: a folder of a hundred thousand programs is listed in the
// time the system takes to name them.
void listFiles(const QString& folder, const QStringList& patterns, bool executablesOnly,
               const std::function<bool(QStringView name)>& take);

// The names of the folder's subfolders (and links to folders), as QDir::Dirs lists them
// without "." and ".." or hidden ones, by name without regard to case. Asks nothing of the
// files beside them, however many there are.
QStringList subfolderNames(const QString& folder);

// Hands `take` the name of each entry of the folder, hidden ones too, that is neither a
// regular file nor a folder (a FIFO, a socket, a device, a link that leads nowhere or to one of
// those: what QDir::System lists), with `subfolders` also of the folders below it (links to
// folders are not followed).
void listSystemEntries(const QString& folder, bool subfolders,
                       const std::function<void(QStringView name)>& take);

// The shortest folder a program can sit in, as the database header names it ("/" or "C:\").
QString shortestProgramFolder();
