// The Browse window with Windows' paths: drive letters and backslashes in, programs by their
// extension, a chosen path with a space quoted as the C run time reads it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "BrowseFixture.h"
#include "QtPrinters.h"

namespace {

// bin holds three programs (one with a space in its name, one with its extension in
// capitals) and a document.
struct WindowsBrowse : BrowseFixture {
    QString bin; // "Z:\...\bin", as a Windows user types it

    WindowsBrowse() {
        QDir(folder.path()).mkpath(QStringLiteral("bin/sub"));
        bin = QDir::toNativeSeparators(
            QFileInfo(folder.file(QStringLiteral("bin"))).absoluteFilePath());
        for (const char* name : {"tool.exe", "run me.exe", "setup.BAT", "notes.txt"}) {
            QFile f(bin + QLatin1Char('\\') + QString::fromUtf8(name));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << name;
        }
    }
};

} // namespace

TEST_F(WindowsBrowse, SeedsFromADriveLetterPathAndOkJoinsWithABackslash) {
    ASSERT_EQ(bin.mid(1, 2), QStringLiteral(":\\"));
    browseFrom(QStringLiteral("  ") + bin + QStringLiteral("\\tool.exe  "), [&] {
        EXPECT_EQ(browse.folder(), bin);
        EXPECT_EQ(ui().txtBrowse->text(), QStringLiteral("tool.exe"));
        EXPECT_EQ(browse.files(),
                  (QStringList{QStringLiteral("run me.exe"), QStringLiteral("setup.BAT"),
                               QStringLiteral("tool.exe")}));
        press(browse, "cmdOK");
    });
    EXPECT_EQ(pathBox(), bin + QStringLiteral("\\tool.exe"));
}

TEST_F(WindowsBrowse, AChosenProgramWithASpaceIsQuotedInDoubleQuotes) {
    browseFrom(bin + QStringLiteral("\\tool.exe"), [&] {
        ui().filBrowse->setCurrentIndex(ui().filBrowse->model()->index(0, 0)); // "run me.exe"
        EXPECT_EQ(ui().txtBrowse->text(), QStringLiteral("run me.exe"));
        press(browse, "cmdOK");
    });
    EXPECT_EQ(pathBox(), QLatin1Char('"') + bin + QStringLiteral("\\run me.exe\""));
}

TEST_F(WindowsBrowse, AQuotedPathWithArgumentsSeedsItsFolderAndAnEmptyNameGivesTheFolder) {
    browseFrom(QLatin1Char('"') + bin + QStringLiteral("\\run me.exe\" /x"),
               [&] { EXPECT_EQ(browse.folder(), bin); });
    browseFrom(bin + QStringLiteral("\\tool.exe"), [&] {
        ui().txtBrowse->clear();
        press(browse, "cmdOK");
    });
    EXPECT_EQ(pathBox(), bin + QLatin1Char('\\'));
}

TEST_F(WindowsBrowse, TheFolderListGoesUpToTheDrive) {
    browseFrom(bin + QStringLiteral("\\tool.exe"), [&] {
        const QString drive = bin.left(3); // "Z:\"
        ASSERT_TRUE(browse.setFolder(drive));
        EXPECT_EQ(browse.folder(), drive);
        press(browse, "cmdOK");
    });
    // At the drive's root the separator is not doubled.
    EXPECT_EQ(pathBox().left(4), bin.left(3) + QStringLiteral("t"));
}
