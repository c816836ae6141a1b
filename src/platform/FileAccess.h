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
    qintptr handle_ = -1;
};

// Puts bytes in place of the file at path in one step: the new content is written to a file
// beside it and made durable, and only then renamed over the old one, so that a failure, a
// kill or a power cut leaves the old file or the new one, never a mix or an empty file. The
// new file keeps the old one's owner (where permitted), mode, ACL and extended attributes.
// A file without its owner's write permission is not replaced.
LwError replace(const QString& path, const QByteArray& bytes);

} // namespace FileAccess
