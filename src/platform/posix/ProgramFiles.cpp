#include "platform/ProgramFiles.h"

// Programs here carry no extension: they are the files one may execute.
ProgramFiles programFiles() {
    return {{QStringLiteral("*")}, true};
}
