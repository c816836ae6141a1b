#pragma once

#include <gtest/gtest.h>

#include "FakeClock.h"
#include "FakeDesktop.h"
#include "FakeDialogs.h"
#include "FakeResidence.h"
#include "FakeTray.h"
#include "RecordingStarter.h"
#include "TempFolder.h"
#include "about/FrmAbout.h"
#include "browse/FrmBrowse.h"
#include "items/ItemStore.h"
#include "notify/TrayController.h"
#include "options/FrmLanternwick.h"
#include "startup/Program.h"

// What the program is given, as tests give it: a program folder of the test's own, scripted
// boxes, a recording starter, a fake desktop and clock, and a residence that is always the
// folder's first.
struct ProgramServices {
    TempFolder folder;
    FakeDialogs dialogs;
    RecordingStarter starter;
    FakeDesktop desktop;
    FakeClock clock;
    FakeResidence residence;

    // The program on these services, with the tray icons that `makeTray` makes.
    Program programWith(TrayFactory makeTray) {
        return Program(fixProgramValues(folder.path(), 96, 96, QString()), dialogs, starter,
                       desktop, residence, clock, std::move(makeTray));
    }
};

// The program's tray and windows, wired as start-up wires them; no file is read.
struct MainWindowParts : ProgramServices {
    QPointer<FakeTray> fakeTray; // the icon that the tray made
    Program program = programWith(FakeTray::factory(&fakeTray));
    ModLanternwick& mod = program.mod;
    ItemStore& store = loaded(program);
    TrayController& tray = *program.tray;
    FrmLanternwick& window = *program.frmLanternwick;

    // As once start-up has read the database: the menu offers Options and About.
    MainWindowParts() {
        tray.menu().mnuOptionsItemEnabled = true;
        tray.menu().mnuAboutItemEnabled = true;
        tray.menu().commit();
    }

    // A click on the icon with this button, as the platform reports it.
    void clickIcon(TrayClick::Button button, bool doubleClick = false) {
        fakeTray->click(button, doubleClick);
    }

private:
    static ItemStore& loaded(Program& program) {
        program.loadWindows();
        return *program.store;
    }
};

struct MainWindowFixture : ::testing::Test, MainWindowParts {};
