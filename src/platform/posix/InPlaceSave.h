#pragma once

#include <QByteArray>
#include <sys/stat.h>

#include "core/Error.h"
#include "platform/Files.h"
#include "platform/posix/FilePlaces.h"

// A file written in place has no old copy on disk to fall back on: the old content is kept
// first in a private file of the user's ($XDG_STATE_HOME/lanternwick, mode 0600), synced, and
// removed once the new content is complete. The copy is named by the file's device and inode,
// which a write in place keeps, and locked while its save runs, so that a start-up beside a
// running save leaves it alone.
namespace InPlaceSave {

class KeptCopy {
public:
    KeptCopy() = default;
    KeptCopy(const KeptCopy&) = delete;
    KeptCopy& operator=(const KeptCopy&) = delete;
    ~KeptCopy();

    // Keeps old, the content of the file that st describes (at path), before next is written.
    LwError keep(const struct stat& st, const QByteArray& path, const QByteArray& old,
                 const QByteArray& next);
    // The save is over, done or undone: the copy goes.
    void drop();

private:
    int fd_ = -1;
    QByteArray path_;
};

// Puts back the old content of a save in place that ended part-way (see FileAccess).
FileAccess::Recovery recover(const FilePlaces::Place& place);

} // namespace InPlaceSave
