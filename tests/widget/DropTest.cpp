/*
 * Drops files and web addresses on the Options window's item list and path box, checking what
 * becomes an item, what is refused with which warning, and how desktop entries turn into command
 * lines. The Drops fixture opens Options with one item named Taken and sets LANGUAGE for localised
 * entry names. drop() sends a drag-enter and then a drop event, as a real drag would. items()
 * renders each entry as its name followed by the split words of its command line, so tests compare
 * one readable string per item.
 */
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "Controls.h"
#include "MainWindowFixture.h"
#include "notify/PopupMenu.h"
#include "options/EntryList.h"
#include "options/ListEntry.h"
#include "platform/Processes.h"

namespace {

// The Options window open with one item, and files of the test's own to drop on it.
struct Drops : MainWindowFixture {
    TempFolder files;
    // Read in the member initializer, before the constructor body overwrites LANGUAGE, so it holds
    // the value from outside the test.
    QByteArray language = qgetenv("LANGUAGE");

    Drops() {
        // German, so an entry's Name[de] is chosen over Name in the first desktop-entry case.
        qputenv("LANGUAGE", "de");
        // Slot 0 is named Taken, which gives the list its one starting entry and lets a file named
        // Taken be refused as a duplicate.
        tray.menu().mnuItems[0] = {QStringLiteral("Taken"), QStringLiteral("x"), false, true};
        tray.mnuMain()->mnuOptionsItem->trigger();
    }
    ~Drops() override { qputenv("LANGUAGE", language); }

    QListWidget* list() const { return control<QListWidget>(window, "lstItems"); }
    QLineEdit* pathBox() const { return control<QLineEdit>(window, "txtPath"); }

    // Writes the file into the test's own folder, marks it executable for the owner if asked, and
    // returns its full path.
    QString file(const QString& name, const QByteArray& content, bool executable = false) {
        files.write(name, content);
        const QString path = files.file(name);
        if (executable)
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }

    // Drags the files over the control and drops them, as a file manager or a menu does.
    void drop(QWidget* target, const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << (path.contains(QLatin1String("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
        data.setUrls(urls);
        const QPointF at = QRectF(target->rect()).center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // An ASSERT here returns from this helper only, and the calling test goes on past a
        // refused drag.
        ASSERT_TRUE(enter.isAccepted()) << "the control refused the drag";
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        EXPECT_TRUE(dropped.isAccepted());
        QCoreApplication::processEvents(); // the drop is taken after the drag has ended
    }
    // A QListWidget takes drag and drop events on its viewport, not on the widget itself.
    void dropOnList(const QStringList& paths) { drop(list()->viewport(), paths); }

    // The entries' names and command lines as the starter reads them, "name: word | word".
    QStringList items() const {
        QStringList shown;
        const EntryList entries(list());
        for (const QString& entry : entries.entries()) {
            QStringList words;
            splitCommandLine(ListEntry::commandLine(entry), &words);
            // For example, an entry Top whose line is sh -c top shows as "Top: sh | -c | top".
            shown << ListEntry::name(entry) + QStringLiteral(": ") +
                         words.join(QStringLiteral(" | "));
        }
        return shown;
    }
};

// The common first lines of a valid application entry; each case appends its own keys.
const QByteArray head = "[Desktop Entry]\nType=Application\n";

struct EntryCase {
    const char* name;
    QByteArray entry;
    QString added; // the new item as items() shows it; empty when refused
    // gtest then prints a case by its name rather than dumping the struct's bytes.
    friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
};

class DroppedEntries : public Drops, public ::testing::WithParamInterface<EntryCase> {};

} // namespace

// An application's entry becomes an item as Add makes one, with the command line that starts
// the application; an entry that cannot be started adds nothing and says why.
TEST_P(DroppedEntries, BecomeItemsThatStartTheApplication) {
    const EntryCase& c = GetParam();
    dropOnList({file(QStringLiteral("app.desktop"), c.entry)});
    // Refused: still only Taken in the list, and exactly one warning naming the file.
    if (c.added.isEmpty()) {
        EXPECT_EQ(items().size(), 1);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text,
                  QStringLiteral("\"app.desktop\" Is NOT an Application Lanternwick Can Start."));
        EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Lanternwick - Options - Warning!"));
        EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Warning);
        return;
    }
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(items().contains(c.added)) << items().join(QLatin1Char('\n')).toStdString();
    // Selected alone, with its command line in the path box, as after Add.
    const EntryList entries(list());
    ASSERT_EQ(entries.selectedCount(), 1);
    EXPECT_EQ(pathBox()->text(), ListEntry::commandLine(entries.entry(entries.lastSelected())));
    EXPECT_FALSE(ListEntry::marked(entries.entry(entries.lastSelected())));
}

// Expected renderings: the backslash escape in Exec unquotes to $HOME and %U is dropped; %f, %F,
// %i, %c and %k vanish while %% becomes a single %; Terminal=true puts x-terminal-emulator -e in
// front; the other five cases are refused. The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Entries, DroppedEntries,
    ::testing::Values(EntryCase{"LocalisedNameAndQuotedArguments",
                                head + "Name=Editor\nName[de]=Textbearbeitung\n"
                                       "Exec=sh -c \"echo 'a b' \\\\$HOME\" %U\n",
                                QStringLiteral("Textbearbeitung: sh | -c | echo 'a b' $HOME")},
                      EntryCase{"FieldCodesRemovedAndPercentKept",
                                head + "Name=Viewer\nExec=/bin/echo %f --file=%F 100%% %i %c %k\n",
                                QStringLiteral("Viewer: /bin/echo | --file= | 100%")},
                      EntryCase{"TerminalEntriesStartInTheTerminal",
                                head + "Name=Top\nExec=sh -c top\nTerminal=true\n",
                                QStringLiteral("Top: x-terminal-emulator | -e | sh | -c | top")},
                      EntryCase{"Hidden", head + "Name=Gone\nExec=sh\nHidden=true\n", QString()},
                      EntryCase{"NoExec", head + "Name=Nothing\n", QString()},
                      EntryCase{"ProgramNotInstalled",
                                head + "Name=Missing\nExec=lw-no-such-program %U\n", QString()},
                      EntryCase{"NotAnEntry", "this is not a desktop entry\n", QString()},
                      EntryCase{"ALink",
                                "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org/\n",
                                QString()}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

TEST_F(Drops, AProgramFileIsAddedByItsNameAndQuotedPath) {
    // An executable script with a blank in its name; its path still splits back to a single word,
    // so it was quoted.
    const QString program = file(QStringLiteral("my tool"), "#!/bin/sh\n", true);
    dropOnList({program});
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(items().contains(QStringLiteral("my tool: ") + program));
}

TEST_F(Drops, WhatCannotBeAnItemAddsNothingAndSaysWhy) {
    const QString notes = file(QStringLiteral("notes.txt"), "text");
    QDir(files.path()).mkdir(QStringLiteral("folder"));
    const QString program = file(QStringLiteral("tool"), "#!/bin/sh\n", true);
    const QString taken = file(QStringLiteral("Taken"), "#!/bin/sh\n", true);
    // Each case is one drop and the one warning it must raise; the list must stay at its single
    // item.
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{notes}, QStringLiteral("\"notes.txt\" Is NOT a Program.")},
        {{files.file(QStringLiteral("folder"))},
         QStringLiteral("\"folder\" Is a Folder, NOT a Program.")},
        {{program, notes}, QStringLiteral("Drop One File at a Time.")},
        {{QStringLiteral("https://example.org/tool")},
         QStringLiteral("\"https://example.org/tool\" Is NOT a File on This Computer.")},
        {{taken}, QStringLiteral("\"Taken\" Is NOT Available.")},
    };
    for (const auto& [paths, message] : cases) {
        SCOPED_TRACE(message.toStdString());
        // Cleared per case, so shown[0] is always this drop's warning.
        dialogs.shown.clear();
        dropOnList(paths);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, message);
        EXPECT_EQ(items().size(), 1);
    }
    // After the loop shown[0] holds the last case's warning, the duplicate name, so this title is
    // that refusal's.
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Lanternwick - Options - Add Item - Warning!"))
        << "a taken name is refused as Add refuses it";
}

TEST_F(Drops, AFullListTakesNoMore) {
    const QString program = file(QStringLiteral("tool"), "#!/bin/sh\n", true);
    // Slots 1 to SlotCount - 1 join slot 0, filling every slot.
    for (int k = 1; k < SlotCount; ++k)
        tray.menu().mnuItems[k] = {QStringLiteral("Item %1").arg(k), QStringLiteral("x"), false,
                                   true};
    tray.mnuMain()->mnuOptionsItem->trigger(); // shown again with the 28 items
    ASSERT_EQ(items().size(), SlotCount);
    // One more program on a full list is refused with one warning.
    dropOnList({program});
    EXPECT_EQ(items().size(), SlotCount);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("The List Is Full: Remove an Item First."));
}

TEST_F(Drops, AnyFileOnThePathBoxBecomesTheSelectedItemsCommandLine) {
    const QString notes = file(QStringLiteral("my notes.txt"), "text");
    // The path box edits the selected item, so item 0 is selected first.
    list()->item(0)->setSelected(true);
    drop(pathBox(), {notes});
    const EntryList entries(list());
    QStringList words;
    // A plain text file is accepted here; its path, which has a blank, is quoted so it splits back
    // to that one path.
    ASSERT_TRUE(splitCommandLine(ListEntry::commandLine(entries.entry(0)), &words));
    EXPECT_EQ(words, QStringList{notes});
    EXPECT_EQ(pathBox()->text(), ListEntry::commandLine(entries.entry(0)));
    EXPECT_TRUE(dialogs.shown.empty());
}
