// Fuzz target for the database reader: no crash, no sanitizer report, no hang; a rejected
// file leaves every slot cleared, and an accepted one written back reads as the same slots.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "database/DatabaseFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    DatabaseFormat::Content content;
    const LwError error = DatabaseFormat::read(bytes, &content);
    if (error.failed()) {
        if (!(content.items == SlotArray{}) || content.autoStart || content.markedCount != 0)
            std::abort();
        if (error.number != LwErr::Corrupted && error.number != LwErr::InputPastEnd)
            std::abort();
        return 0;
    }
    const QByteArray written =
        DatabaseFormat::write(content.items, content.autoStart, QStringLiteral("3.01"),
                              QStringLiteral("/opt/lanternwick"));
    DatabaseFormat::Content again;
    if (DatabaseFormat::read(written, &again).failed())
        std::abort();
    // Slots that the writer can store come back unchanged: every readable one can.
    if (!(again.items == content.items) || again.autoStart != content.autoStart ||
        again.markedCount != content.markedCount)
        std::abort();
    return 0;
}
