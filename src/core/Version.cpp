/*
 * Fills a caption's fixed "_.__" version field and reads it back.
 */
#include "core/Version.h"

#include "LanternwickInfo.h"

namespace Version {

int major() {
    return LW_VERSION_MAJOR;
}
int minor() {
    return LW_VERSION_MINOR;
}

QString labelCaption(int major, int minor, const QString& platformText) {
    QString caption =
        QStringLiteral("Version _.__ - For ") + platformText + QStringLiteral(" Systems");
    const QString majorText = QString::number(major);
    const QString minorText = QStringLiteral("%1").arg(minor, 2, 10, QLatin1Char('0'));
    // Major 3 and minor 7 give "3" and "07", so the caption reads "Version 3.07 - For platformText
    // Systems"; only one major digit fits.
    caption.replace(8, 1, majorText.left(1));
    caption.replace(10, 2, minorText.left(2));
    return caption;
}

// Characters 8 to 11, "3.07" in the example above.
QString field(const QString& caption) {
    return caption.mid(8, 4);
}

} // namespace Version
