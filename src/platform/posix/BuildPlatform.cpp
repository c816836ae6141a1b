/*
 * Names the build's pointer width and system; with eight-byte pointers on Linux it gives "64bit
 * Linux".
 */
#include "platform/BuildPlatform.h"

#include <QtGlobal>

QString buildPlatformText() {
    const QString bits = QString::number(QT_POINTER_SIZE * 8) + QStringLiteral("bit ");
#if defined(Q_OS_LINUX)
    return bits + QStringLiteral("Linux");
#elif defined(Q_OS_MACOS)
    return bits + QStringLiteral("macOS");
#else
    return bits + QStringLiteral("Unix");
#endif
}
