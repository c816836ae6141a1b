#pragma once

#include <QString>

#include "core/Error.h"
#include "database/DatabaseFormat.h"

struct ModLanternwick;

// Lanternwick.ini in the program's folder.
QString databasePath(const ModLanternwick& mod);

// What reading the file found: its items and AutoStart setting, or why it could not be used
// (a missing file is a FileNotFound error).
struct DatabaseRead {
    DatabaseFormat::Content content;
    LwError error;
    // A save in place that ended part-way was undone first: the file holds its old content.
    bool restored = false;
    // Why someone else may have written the file, or empty: its marked items are then not
    // started unasked.
    QString writableByOthers;
};
DatabaseRead readDatabase(const QString& path);

// Writes the items and the AutoStart setting; on a failure the file on disk stays as it was.
// With `keepRejectedFirst`, the file that start-up rejected is first kept beside it
// (Lanternwick.ini.rejected), so that a typo made by hand never costs the user's items.
struct DatabaseWrite {
    LwError error;
    bool rejectedKept = false; // the rejected file is kept (or was gone): no need to keep it again
};
DatabaseWrite writeDatabase(const QString& path, const SlotArray& items, bool autoStart,
                            const QString& version, const QString& programFolder,
                            bool keepRejectedFirst);
