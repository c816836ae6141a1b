#include "platform/LocalText.h"

// The ANSI code pages give every byte a character of its own: nothing is lost either way.
namespace LocalText {

QString decode(QByteArrayView bytes) {
    return QString::fromLocal8Bit(bytes);
}

QByteArray encode(QStringView text) {
    return text.toLocal8Bit();
}

} // namespace LocalText
