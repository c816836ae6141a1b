// Fuzz target for the documentation check: any bytes, any seed and modulus; never a crash,
// and a reported overflow only where the 64-bit sum really leaves the 32-bit range.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "startup/Documentation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8)
        return 0;
    qint32 seed = 0;
    qint32 modulus = 0;
    std::memcpy(&seed, data, 4);
    std::memcpy(&modulus, data + 4, 4);
    if (modulus <= 0)
        modulus = 97;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 8),
                           static_cast<qsizetype>(size - 8));

    std::int64_t wide = seed;
    bool leaves = false;
    for (qsizetype i = 1; i <= bytes.size(); ++i) {
        wide += static_cast<unsigned char>(bytes[i - 1]);
        leaves |= wide > std::numeric_limits<qint32>::max();
        wide -= static_cast<std::int64_t>(i % modulus);
        leaves |= wide < std::numeric_limits<qint32>::min();
        if (leaves)
            break;
    }
    const LwError e = checkDocumentation(
        bytes, {seed, modulus, static_cast<qint32>(bytes.size()), static_cast<qint32>(wide)});
    if (leaves != (e.number == LwErr::Overflow))
        std::abort();
    if (!leaves && e.failed())
        std::abort(); // the matching length and sum must pass
    documentationErrorText(QStringLiteral("/x/"), e);
    return 0;
}
