/*
 * Lists the name patterns of Windows program files: exe, com, bat, cmd.
 */
#include "platform/ProgramFiles.h"

ProgramFiles programFiles() {
    return {{QStringLiteral("*.exe"), QStringLiteral("*.com"), QStringLiteral("*.bat"),
             QStringLiteral("*.cmd")},
            false};
}
