#include <QFile>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "TempFolder.h"
#include "browse/FileNameModel.h"

// The Browse window's file list: the entries QDir would list, in its order, from one buffer.
TEST(FileNameModel, ListsMatchingFilesByNameWithoutRegardToCaseAsQDirDoes) {
    TempFolder folder;
    for (const char* name : {"b.txt", "A.txt", "a.txt", "c.sh", "Zed", "é.txt", ".hidden"})
        folder.write(QString::fromUtf8(name), "x");
    QDir(folder.path()).mkdir(QStringLiteral("a-folder"));
    QFile::setPermissions(folder.file(QStringLiteral("c.sh")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    FileNameModel model;
    const struct {
        QStringList patterns;
        QDir::Filters filters;
    } cases[] = {
        {{QStringLiteral("*")}, QDir::Files},
        {{QStringLiteral("*.txt")}, QDir::Files},
        {{QStringLiteral("*.sh"), QStringLiteral("Z*")}, QDir::Files},
        {{QStringLiteral("*")}, QDir::Files | QDir::Executable},
        {{QStringLiteral("nothing")}, QDir::Files},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patterns.join(QLatin1Char(' ')).toStdString());
        model.list(folder.path(), c.patterns, c.filters);
        const QStringList expected =
            QDir(folder.path()).entryList(c.patterns, c.filters, QDir::Name | QDir::IgnoreCase);
        EXPECT_EQ(model.names(), expected);
        ASSERT_EQ(model.rowCount(), expected.size());
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.data(model.index(row)).toString(), expected[row]);
    }
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.name(0).isEmpty());
    model.list(folder.file(QStringLiteral("missing")), {QStringLiteral("*")}, QDir::Files);
    EXPECT_EQ(model.rowCount(), 0);
}
