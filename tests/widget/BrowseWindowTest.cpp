/*
 * Drives the Browse window through a fixture that builds a small program folder. It checks how the
 * window seeds its folder and name box from the path box's text, how its volume, folder and file
 * lists follow navigation and patterns, and what OK or Cancel writes back. Tests hand browseFrom
 * the text the path box starts with and a body that acts on the open window, then read pathBox()
 * for what was written. The folder reached in one call carries into the next, while the pattern
 * box is back on Executable at each show.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "BrowseFixture.h"
#include "Controls.h"
#include "FakeDesktop.h"
#include "FakeDialogs.h"
#include "MainWindowFixture.h"
#include "QtPrinters.h"
#include "RecordingStarter.h"
#include "TempFolder.h"
#include "browse/FrmBrowse.h"
#include "notify/PopupMenu.h"
#include "options/EntryList.h"
#include "options/FrmLanternwick.h"
#include "platform/Processes.h"
#include "startup/Program.h"

namespace {

// A program folder with a small tree: bin/ holds two programs and two other files.
struct BrowseWindow : BrowseFixture {
    // Absolute path of the bin folder, filled by the constructor; tests build their seeds and
    // expected results from it.
    QString bin;

    BrowseWindow() {
        QDir root(folder.path());
        root.mkpath(QStringLiteral("bin/sub"));
        root.mkpath(QStringLiteral("other"));
        bin = folder.file(QStringLiteral("bin"));
        // The blank in "run me" is there for the quoting test, and the two dotted names feed the
        // pattern tests.
        for (const char* name : {"tool", "run me", "notes.txt", "data.BIN"}) {
            const QString path = bin + QLatin1Char('/') + QString::fromUtf8(name);
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("#!/bin/sh\n");
            f.close();
            // Only names without a dot become executable, so "tool" and "run me" are the two
            // programs and the Executable pattern lists just them.
            if (!QString::fromUtf8(name).contains(QLatin1Char('.')))
                QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        }
    }
};

} // namespace

// The volumes come from the desktop once, when the window is loaded; the program's own is
// chosen, and a volume the desktop does not list is refused.
TEST_F(BrowseWindow, ListsTheDesktopsVolumesAndStartsOnTheProgramsOwn) {
    // Set before the window is built, since the volumes are read there; drive() already answers
    // before show().
    desktop.volumeRoots = {QStringLiteral("/"), folder.path()};
    FrmBrowse onVolumes(mod.AppFolder, desktop);
    EXPECT_EQ(onVolumes.drive(), folder.path());
    onVolumes.show();
    auto* drives = control<QComboBox>(onVolumes, "drvBrowse");
    ASSERT_NE(drives, nullptr);
    QStringList shown;
    for (int i = 0; i < drives->count(); ++i)
        shown << drives->itemText(i);
    // The combo keeps the desktop's order and adds no entries of its own.
    EXPECT_EQ(shown, desktop.volumeRoots);
    EXPECT_EQ(drives->currentText(), folder.path());
    EXPECT_TRUE(onVolumes.setDrive(QStringLiteral("/")));
    EXPECT_EQ(drives->currentText(), QStringLiteral("/"));
    EXPECT_FALSE(onVolumes.setDrive(QStringLiteral("/mnt/elsewhere")));
    onVolumes.hide();
}

TEST_F(BrowseWindow, StartsInTheProgramFolderWithTheItemsCaption) {
    // With nothing seeded, both the folder and the file list's folder are the program folder.
    EXPECT_EQ(browse.folder(), folder.path());
    EXPECT_EQ(browse.fileListFolder(), folder.path());
    EXPECT_FALSE(browse.drive().isEmpty());
    EXPECT_EQ(browse.windowTitle(), QStringLiteral("Lanternwick - Options - Browse [Item]"));
}

TEST_F(BrowseWindow, SeedsFromAFullPathAndOkJoinsFolderAndName) {
    // The blanks around the seed are dropped: the folder becomes bin, the name box gets "tool",
    // and OK gives bin + "/tool".
    browseFrom(QStringLiteral("  ") + bin + QStringLiteral("/tool  "), [&] {
        EXPECT_EQ(browse.folder(), bin);
        EXPECT_EQ(ui().txtBrowse->text(), QStringLiteral("tool"));
        EXPECT_EQ(ui().cboPattern->currentText(), QStringLiteral("Executable"));
        // Programs are the files one may execute.
        EXPECT_EQ(browse.files(), (QStringList{QStringLiteral("run me"), QStringLiteral("tool")}));
        press(browse, "cmdOK");
    });
    EXPECT_EQ(pathBox(), bin + QStringLiteral("/tool"));
    // The path box stored it in the selected entry.
    EXPECT_TRUE(EntryList(control<QListWidget>(options, "lstItems"))
                    .entry(0)
                    .endsWith(bin + QStringLiteral("/tool")));
}

TEST_F(BrowseWindow, ArgumentsAfterTheProgramStayInTheNameBox) {
    // Only the folder is split off; everything after it, arguments included, stays in the name box
    // and is joined back unchanged.
    browseFrom(bin + QStringLiteral("/tool --flag"), [&] {
        EXPECT_EQ(ui().txtBrowse->text(), QStringLiteral("tool --flag"));
        press(browse, "cmdOK");
    });
    EXPECT_EQ(pathBox(), bin + QStringLiteral("/tool --flag"));
}

TEST_F(BrowseWindow, AChosenFileWithASpaceIsQuoted) {
    browseFrom(bin + QStringLiteral("/tool"), [&] {
        // Row 0 is "run me" because the list is sorted; choosing it replaces the name box's text.
        ui().filBrowse->setCurrentIndex(ui().filBrowse->model()->index(0, 0)); // "run me"
        EXPECT_EQ(ui().txtBrowse->text(), QStringLiteral("run me"));
        press(browse, "cmdOK");
    });
    // The whole joined path is wrapped in single quotes because of its blank, giving 'bin/run me'.
    EXPECT_EQ(pathBox(), QLatin1Char('\'') + bin + QStringLiteral("/run me'"));
}

TEST_F(BrowseWindow, BareNamesMissingFoldersAndEmptyBoxesKeepTheLastFolder) {
    // An empty body just sets the remembered folder to bin for the calls below.
    browseFrom(bin + QStringLiteral("/tool"), [] {});
    // No separator in "tool -x": the folder stays as it was and the whole text is the name.
    browseFrom(QStringLiteral("tool -x"), [&] {
        EXPECT_EQ(browse.folder(), bin);
        EXPECT_EQ(ui().txtBrowse->text(), QStringLiteral("tool -x"));
    });
    // The folder part does not exist, so bin is kept, yet the last part "prog" still fills the
    // name box.
    browseFrom(folder.file(QStringLiteral("missing/prog")), [&] {
        EXPECT_EQ(browse.folder(), bin);
        EXPECT_EQ(ui().txtBrowse->text(), QStringLiteral("prog"));
    });
    browseFrom(QString(), [&] {
        EXPECT_EQ(browse.folder(), bin);
        EXPECT_EQ(ui().txtBrowse->text(), QString());
        press(browse, "cmdOK");
    });
    // An empty name box gives the folder with its separator.
    EXPECT_EQ(pathBox(), bin + QLatin1Char('/'));
}

TEST_F(BrowseWindow, TheResultRule) {
    browseFrom(bin + QStringLiteral("/tool"), [&] {
        ui().txtBrowse->setText(QStringLiteral("/usr/bin/env FOO=1 prog"));
        press(browse, "cmdOK"); // a separator anywhere: taken as it stands
    });
    EXPECT_EQ(pathBox(), QStringLiteral("/usr/bin/env FOO=1 prog"));
    // A seed directly under the root, with the root set explicitly so the join starts from "/".
    browseFrom(QStringLiteral("/nothing-here"), [&] {
        ASSERT_TRUE(browse.setFolder(QStringLiteral("/")));
        EXPECT_EQ(browse.fileListFolder(), QStringLiteral("/"));
        press(browse, "cmdOK");
    });
    EXPECT_EQ(pathBox(), QStringLiteral("/nothing-here")); // no second separator at the root
}

TEST_F(BrowseWindow, PatternsApplyPerKeystrokeAndResetOnEveryShow) {
    browseFrom(bin + QStringLiteral("/tool"), [&] {
        // setEditText refilters at once, with no Enter needed.
        ui().cboPattern->setEditText(QStringLiteral("*.txt"));
        EXPECT_EQ(browse.files(), QStringList{QStringLiteral("notes.txt")});
        // Semicolons separate patterns; the matches of both come back sorted into one list.
        ui().cboPattern->setEditText(QStringLiteral("*.txt;*.BIN"));
        EXPECT_EQ(browse.files(),
                  (QStringList{QStringLiteral("data.BIN"), QStringLiteral("notes.txt")}));
        ui().cboPattern->setEditText(QStringLiteral("bad/pattern")); // refused: no change
        EXPECT_EQ(browse.files().size(), 2);
        ui().cboPattern->setCurrentIndex(1); // "[All]"
        EXPECT_EQ(browse.files().size(), 4);
        ui().cboPattern->setEditText(QStringLiteral("executable")); // another case: a literal
        EXPECT_TRUE(browse.files().isEmpty());
        // Only the exact text Executable selects the programs, giving "run me" and "tool".
        ui().cboPattern->setEditText(QStringLiteral("Executable"));
        EXPECT_EQ(browse.files().size(), 2);
        // The text is the pattern as it stands: a leading blank is part of the name.
        ui().cboPattern->setEditText(QStringLiteral(" tool"));
        EXPECT_TRUE(browse.files().isEmpty());
        ui().cboPattern->setEditText(QStringLiteral("*.txt"));
    });
    browseFrom(bin + QStringLiteral("/tool"), [&] {
        // Shown again, the pattern is back to Executable though *.txt was left in the box.
        EXPECT_EQ(ui().cboPattern->currentText(), QStringLiteral("Executable"));
        EXPECT_EQ(browse.files().size(), 2);
    });
}

TEST_F(BrowseWindow, CancelAfterNavigatingWritesNothingButKeepsTheFolder) {
    browseFrom(bin + QStringLiteral("/tool"), [&] {
        // Double click on the subfolder, the last entry of the folder list.
        QListWidgetItem* sub = ui().dirBrowse->item(ui().dirBrowse->count() - 1);
        // itemActivated is the signal a double click raises, emitted here directly.
        emit ui().dirBrowse->itemActivated(sub);
        EXPECT_EQ(browse.folder(), bin + QStringLiteral("/sub"));
        EXPECT_EQ(browse.fileListFolder(), bin + QStringLiteral("/sub"));
        ui().txtBrowse->setText(QStringLiteral("typed"));
        press(browse, "cmdCancel");
    });
    // Cancel leaves the path box at its seed even though a name was typed.
    EXPECT_EQ(pathBox(), bin + QStringLiteral("/tool"));
    // A bare name keeps the remembered folder, which is now sub: the navigation outlived the
    // Cancel.
    browseFrom(QStringLiteral("name"),
               [&] { EXPECT_EQ(browse.folder(), bin + QStringLiteral("/sub")); });
}

TEST_F(BrowseWindow, TheFolderListShowsParentsTheFolderAndItsSubfolders) {
    ASSERT_TRUE(browse.setFolder(bin));
    QStringList shown;
    browseFrom(QString(), [&] {
        for (int i = 0; i < ui().dirBrowse->count(); ++i)
            shown << ui().dirBrowse->item(i)->text().trimmed();
    });
    EXPECT_EQ(shown.first(), QStringLiteral("/"));
    EXPECT_EQ(shown.last(), QStringLiteral("sub"));
    EXPECT_EQ(shown.at(shown.size() - 2), QStringLiteral("bin"));
    // Missing, empty and unknown targets are each refused and leave the folder at bin.
    EXPECT_FALSE(browse.setFolder(folder.file(QStringLiteral("missing"))));
    EXPECT_FALSE(browse.setFolder(QString()));
    EXPECT_FALSE(browse.setDrive(QStringLiteral("/no/such/volume")));
    EXPECT_EQ(browse.folder(), bin);
}

TEST_F(BrowseWindow, AQuotedProgramPathSeedsItsFolderAndOkWithoutAChoiceKeepsTheLine) {
    QDir(folder.path()).mkpath(QStringLiteral("my dir"));
    const QString program = folder.file(QStringLiteral("my dir/app"));
    QFile::copy(bin + QStringLiteral("/tool"), program);
    // The quoted path alone, and the same path followed by arguments with a quoted word of their
    // own.
    for (const QString& line : {quoteForCommandLine(program),
                                quoteForCommandLine(program) + QStringLiteral(" --flag 'x y'")}) {
        SCOPED_TRACE(line.toStdString());
        browseFrom(line, [&] {
            // The folder comes from inside the quotes, so the blank in "my dir" does not split it.
            EXPECT_EQ(browse.folder(), folder.file(QStringLiteral("my dir")));
            EXPECT_EQ(ui().txtBrowse->text(), QStringLiteral("app"));
            press(browse, "cmdOK");
        });
        // OK with no file chosen writes the line back unchanged, quotes and arguments included.
        EXPECT_EQ(pathBox(), line);
        // The line still names the same program for the starter.
        QStringList words;
        ASSERT_TRUE(splitCommandLine(pathBox(), &words));
        EXPECT_EQ(words.value(0), program);
    }
}

TEST_F(BrowseWindow, TheFileListTakingTheFocusChoosesNothing) {
    browseFrom(bin + QStringLiteral("/tool"), [&] {
        // What the list does when Tab brings the focus to it: a current row, no selection.
        ui().filBrowse->selectionModel()->setCurrentIndex(ui().filBrowse->model()->index(0, 0),
                                                          QItemSelectionModel::NoUpdate);
        EXPECT_EQ(ui().txtBrowse->text(), QStringLiteral("tool"));
        press(browse, "cmdOK");
    });
    EXPECT_EQ(pathBox(), bin + QStringLiteral("/tool"));
}

TEST_F(BrowseWindow, EnterInTheFolderListOpensTheFolderAndDoesNotConfirm) {
    browseFrom(bin + QStringLiteral("/tool"), [&] {
        QListWidget* dirs = ui().dirBrowse;
        dirs->setCurrentRow(dirs->count() - 1); // the subfolder "sub"
        // Return in the folder list opens its current row and is not taken as the window's OK.
        QTest::keyClick(dirs, Qt::Key_Return);
        EXPECT_EQ(browse.folder(), bin + QStringLiteral("/sub"));
        EXPECT_TRUE(browse.isVisible()) << "Enter confirmed the window";
    });
    // Nothing was confirmed, so the path box still holds its seed.
    EXPECT_EQ(pathBox(), bin + QStringLiteral("/tool"));
}
