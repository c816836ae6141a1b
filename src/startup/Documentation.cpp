#include "startup/Documentation.h"

QString LoadDocumentation(const QString& appFolder) {
    Q_UNUSED(appFolder);
    return QString();
}
