#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The system's 8-bit text (file contents, paths, command lines; UTF-8 here) as strings,
// without loss: a byte that is no part of a valid sequence becomes one of U+DC80 to U+DCFF,
// which encode() turns back into the same byte. A value nobody edited is so written and
// passed on byte for byte as it was read.
namespace LocalText {
QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);
} // namespace LocalText
