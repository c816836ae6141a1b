#pragma once

#include <QByteArray>
#include <QString>

#include "core/Error.h"

// The program's two files are read and written only through here.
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

private:
    friend LwError copy(const QString& from, const QString& to);
    qintptr handle_ = -1;
};

// Puts bytes in place of the file at path in one step: the new content is written to a file
// beside it and made durable, and only then renamed over the old one, so that a failure, a
// kill or a power cut leaves the old file or the new one, never a mix or an empty file. The
// new file is readable by its owner alone until it is complete, and then gets the old one's
// owner, mode, ACL and extended attributes. Where no file may be made beside it, or the new
// file could not keep the old one's owner, the file is written in place, and any failure
// puts the old content back. A file without its owner's write permission is not replaced.
LwError replace(const QString& path, const QByteArray& bytes);

// Puts a copy of the regular file at from in place of to, in the same one step, with from's
// mode, ACL and attributes (and its owner, where permitted).
LwError copy(const QString& from, const QString& to);

// Removes this user's temporary files that saves of path ended part-way (a kill, a power
// cut) left beside it.
void removeStaleTemporaries(const QString& path);

} // namespace FileAccess
