/*
 * Names the build, e.g. 8-byte pointers give "64bit Windows".
 */
#include "platform/BuildPlatform.h"

#include <QtGlobal>

QString buildPlatformText() {
    return QString::number(QT_POINTER_SIZE * 8) + QStringLiteral("bit Windows");
}
