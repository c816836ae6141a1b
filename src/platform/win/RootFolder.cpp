/*
 * Gives the root of drive C as the shortest program folder.
 */
#include "platform/RootFolder.h"

QString shortestProgramFolder() {
    return QStringLiteral("C:\\");
}
