/*
 * Reads ReadMe.txt from the program folder and checks its length and running sum against expected
 * values, then returns either the file's text or a warning text. LoadDocumentation opens and reads
 * the file, rejects a file that is too long, and passes the rest to checkDocumentation. Any
 * failure along the way, whether in opening, reading, overflow or a mismatch, goes to
 * documentationErrorText, which builds the warning shown in place of the file.
 */
#include "startup/Documentation.h"

#include "ReadMeCheck.h"
#include "core/DocumentationSum.h"
#include "platform/Files.h"

// The seed and modulus come from DocumentationSum; the length and sum are the ReadMeLength and
// ReadMeSum that ReadMeCheck.h defines.
DocumentationCheck DocumentationCheck::shipped() {
    return {DocumentationSum::Seed, DocumentationSum::Modulus, ReadMeLength, ReadMeSum};
}

LwError checkDocumentation(const QByteArray& bytes, const DocumentationCheck& check) {
    qint32 sum = 0;
    // A failed compute is reported as overflow, not corrupted, so the warning shows that error's
    // own description.
    if (!DocumentationSum::compute(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size()), check.seed,
                                   check.modulus, &sum))
        return LwError::overflow();
    // Both are compared: the file passes only when its length and its sum match.
    const bool lengthMatches = bytes.size() == check.length;
    const bool sumMatches = sum == check.sum;
    if (!lengthMatches || !sumMatches)
        return LwError::corrupted();
    return LwError::none();
}

QString documentationErrorText(const QString& appFolder, const LwError& error) {
    const QString crlf = QStringLiteral("\r\n");
    // Only a corrupted file gets the fixed wording; any other error, such as a failed open or read
    // or an overflow, shows its description with a leading space and a closing period.
    const QString cause = error.number == LwError::Corrupted
                              ? QStringLiteral(" File Is CORRUPTED.")
                              : QLatin1Char(' ') + error.description + QLatin1Char('.');
    return crlf + crlf + QString(32, QLatin1Char(' ')) + QStringLiteral("WARNING! ") + crlf +
           QString(31, QLatin1Char(' ')) + QString(10, QLatin1Char('-')) + crlf + crlf +
           QStringLiteral(" There Is an Error in the Documentation File of Lanternwick") + crlf +
           QStringLiteral(" (\"") + appFolder + QStringLiteral("ReadMe.txt\"):") + crlf + crlf +
           cause + crlf;
}

QString LoadDocumentation(const QString& appFolder, const DocumentationCheck& check) {
    FileAccess::RegularFile file;
    QByteArray bytes;
    LwError error = file.open(appFolder + QStringLiteral("ReadMe.txt"));
    // Never more than the shipped file's length plus one byte: a larger file cannot match,
    // and reading it whole would only cost memory.
    if (!error.failed())
        error = file.read(static_cast<qint64>(check.length) + 1, &bytes);
    // The read asks for length + 1 bytes, so any longer file returns more than length bytes: with
    // length 1000, a 1001-byte result is corrupted without being summed.
    if (!error.failed())
        error =
            bytes.size() > check.length ? LwError::corrupted() : checkDocumentation(bytes, check);
    if (error.failed())
        return documentationErrorText(appFolder, error);
    return QString::fromLocal8Bit(bytes);
}

QString LoadDocumentation(const QString& appFolder) {
    return LoadDocumentation(appFolder, DocumentationCheck::shipped());
}
