/*
 * Checks that FileNameModel lists the same names in the same order as QDir::entryList with a
 * case-insensitive name sort. It covers several pattern sets, with and without the executable-only
 * filter. The folder mixes case variants, accented and special case-folding names, a hidden file,
 * a subfolder, symbolic links to a program, a folder and nothing, and a named pipe, so QDir's
 * handling of each is the reference. Afterwards, clear and a missing folder must both leave no
 * rows.
 */
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "QtPrinters.h"

#include "FakeDesktop.h"
#include "TempFolder.h"
#include "browse/FileNameModel.h"

// The Browse window's file list: the entries QDir would list, in its order, from one buffer.
TEST(FileNameModel, ListsMatchingFilesByNameWithoutRegardToCaseAsQDirDoes) {
    TempFolder folder;
    for (const char* name : {"b.txt", "A.txt", "a.txt", "c.sh", "Zed", "é.txt", "É.TXT", ".hidden",
                             "straße", "STRASSE", "ǅ.txt"})
        folder.write(QString::fromUtf8(name), "x");
    QDir(folder.path()).mkdir(QStringLiteral("a-folder"));
    QFile::setPermissions(folder.file(QStringLiteral("c.sh")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Links: to a program (listed as the program is), to a folder, to nothing; a pipe.
    QFile::link(folder.file(QStringLiteral("c.sh")), folder.file(QStringLiteral("link-to-c")));
    QFile::link(folder.file(QStringLiteral("a-folder")), folder.file(QStringLiteral("link-dir")));
    QFile::link(folder.file(QStringLiteral("gone")), folder.file(QStringLiteral("link-gone")));
    ASSERT_EQ(::mkfifo(folder.file(QStringLiteral("pipe")).toLocal8Bit().constData(), 0700), 0);

    FakeDesktop desktop;
    FileNameModel model(desktop);
    const struct {
        QStringList patterns;
        QDir::Filters filters;
    } cases[] = {
        {{QStringLiteral("*")}, QDir::Files},
        {{QStringLiteral("*.txt")}, QDir::Files},
        {{QStringLiteral("*.TXT"), QStringLiteral("link*")}, QDir::Files},
        {{QStringLiteral("*.sh"), QStringLiteral("Z*")}, QDir::Files},
        {{QStringLiteral("*")}, QDir::Files | QDir::Executable},
        {{QStringLiteral("?.txt"), QStringLiteral("[ab]*")}, QDir::Files},
        {{QStringLiteral("nothing")}, QDir::Files},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patterns.join(QLatin1Char(' ')).toStdString());
        // The model takes only the executable choice as a flag; the names, the row count and each
        // row's display text must all agree with QDir.
        model.list(folder.path(), c.patterns, c.filters.testFlag(QDir::Executable));
        const QStringList expected =
            QDir(folder.path()).entryList(c.patterns, c.filters, QDir::Name | QDir::IgnoreCase);
        EXPECT_EQ(model.names(), expected);
        ASSERT_EQ(model.rowCount(), expected.size());
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.data(model.index(row)).toString(), expected[row]);
    }
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    // Asking for a row that no longer exists gives an empty name.
    EXPECT_TRUE(model.name(0).isEmpty());
    model.list(folder.file(QStringLiteral("missing")), {QStringLiteral("*")}, false);
    EXPECT_EQ(model.rowCount(), 0);
}
