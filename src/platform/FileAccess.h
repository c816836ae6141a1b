#pragma once

#include <QByteArray>
#include <QString>

#include "core/Error.h"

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
