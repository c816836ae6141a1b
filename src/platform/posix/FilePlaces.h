#pragma once

#include <QByteArray>
#include <QString>
#include <sys/stat.h>
#include <sys/types.h>

#include "core/Error.h"

// Where a file of the program's really is, found without following a link that someone else
// could have planted, and the descriptor-level steps that reading and writing it share.
namespace FilePlaces {

// A file's folder, held open, and its name in it: every later step works on the folder's
// descriptor, so a folder renamed or swapped meanwhile cannot redirect it.
class Place {
public:
    Place() = default;
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    Place(Place&& other) noexcept;
    Place& operator=(Place&& other) noexcept;
    ~Place();

    int folderFd() const { return folderFd_; }
    const QByteArray& folder() const { return folder_; }
    const QByteArray& name() const { return name_; }
    QByteArray path() const;
    // Opens the file itself, never through a link (O_NOFOLLOW is added).
    int open(int flags, mode_t mode = 0) const;
    // Its status, without following a link; false with errno set where it has none.
    bool status(struct stat* st) const;

private:
    friend LwError locate(const QByteArray& path, Place* place, bool followLinks);
    int folderFd_ = -1;
    QByteArray folder_;
    QByteArray name_;
};

// Finds the file that path names: the links in its last part are followed only where the user
// or the administrator made them, or where no one but the folder's owner may add a file; with
// followLinks false, never (the name itself is the place).
LwError locate(const QByteArray& path, Place* place, bool followLinks = true);

// Why someone other than the user and the administrator may have written the open file, or
// empty (its owner, its mode and its ACL; a group that is the user's own private one counts
// as the user).
QString writableByOthers(int fd);

QString userName(uid_t uid);

bool writeAll(int fd, const char* data, qsizetype size);
inline bool writeAll(int fd, const QByteArray& bytes) {
    return writeAll(fd, bytes.constData(), bytes.size());
}
// Reads the rest of the file; false on a failure or past limit bytes.
bool readWhole(int fd, QByteArray* bytes, qint64 limit);
// Puts bytes at the start of the file, cuts it there and makes it durable.
bool writeAllAt(int fd, const QByteArray& bytes);
// Copies the extended attributes (the ACL among them) of one open file to another; one that
// may not be set here (trusted.*, security.* without the right) is left behind, as copying
// a file would.
void copyAttributes(int from, int to);
// Makes a rename or an unlink in the folder durable; where a file system cannot sync a folder
// the files are already on disk, so that is no failure.
void syncFolder(int folderFd);

} // namespace FilePlaces
