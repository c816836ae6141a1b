#include "platform/CommandLine.h"

#include "platform/LocalText.h"

#include <QRegularExpression>
#include <glib.h>

QString quoteForCommandLine(const QString& path) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+,:@%=-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    gchar* quoted = g_shell_quote(LocalText::encode(path).constData());
    const QString result = LocalText::decode(quoted);
    g_free(quoted);
    return result;
}

namespace {

// GLib's parser takes a "#" at the start of a word for a comment and drops the rest of the
// line; in a command line it is an ordinary character ("xsetroot -solid #336699"), so such a
// "#" is escaped first. Quotes are followed so that a quoted "#" stays as it is.
QByteArray hashesAsCharacters(const QByteArray& line) {
    QByteArray out;
    out.reserve(line.size() + 8);
    bool single = false;
    bool dbl = false;
    bool wordStart = true;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (single) {
            out += c;
            single = c != '\'';
            continue;
        }
        if (dbl) {
            out += c;
            if (c == '\\' && i + 1 < line.size())
                out += line.at(++i);
            else if (c == '"')
                dbl = false;
            continue;
        }
        if (c == '\\' && i + 1 < line.size()) {
            out += c;
            out += line.at(++i);
            wordStart = false;
            continue;
        }
        if (c == '#' && wordStart) {
            out += "\\#";
            wordStart = false;
            continue;
        }
        single = c == '\'';
        dbl = c == '"';
        wordStart = c == ' ' || c == '\t' || c == '\n';
        out += c;
    }
    return out;
}

} // namespace

bool splitCommandLine(const QString& commandLine, QStringList* words) {
    // A NUL would cut the line where the program sees it: such a line is not started.
    if (commandLine.contains(QChar(0)))
        return false;
    // The shell's quoting rules, but no shell: no expansion, no substitution, no
    // redirection, so the text can only name a program and its arguments.
    const QByteArray bytes = hashesAsCharacters(LocalText::encode(commandLine));
    gint argc = 0;
    gchar** argv = nullptr;
    GError* error = nullptr;
    if (!g_shell_parse_argv(bytes.constData(), &argc, &argv, &error)) {
        g_clear_error(&error);
        return false;
    }
    words->clear();
    for (gint i = 0; i < argc; ++i)
        *words << LocalText::decode(argv[i]);
    g_strfreev(argv);
    return true;
}
