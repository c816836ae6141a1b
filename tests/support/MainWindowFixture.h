#pragma once

#include <gtest/gtest.h>

#include "FakeClock.h"
#include "FakeDesktop.h"
#include "FakeDialogs.h"
#include "FakeTray.h"
#include "RecordingStarter.h"
#include "TempFolder.h"
#include "notify/NotifyIcon.h"
#include "notify/TrayController.h"
#include "options/FrmLanternwick.h"
#include "startup/Program.h"

// The main window in a program folder of the test's own, with scripted boxes, a recording
// starter and a fake desktop.
struct MainWindowParts {
    TempFolder folder;
    ModLanternwick mod = fixProgramValues(folder.path(), 96, 96, QString());
    FakeDialogs dialogs;
    RecordingStarter starter;
    FakeDesktop desktop;
    FakeClock clock;
    QPointer<FakeTray> fakeTray; // the icon that the tray made
    TrayController tray{QIcon(), dialogs, starter, desktop, clock, FakeTray::factory(&fakeTray)};
    FrmLanternwick window{mod, dialogs, desktop, tray};

    // As once start-up has read the database: the menu offers Options and About.
    MainWindowParts() {
        tray.menu().mnuOptionsItemEnabled = true;
        tray.menu().mnuAboutItemEnabled = true;
        tray.menu().commit();
    }

    // A click on the icon with this mouse message, as the tray delivers it.
    void iconMessage(int message) { emit fakeTray->clicked(FakeTray::clickFor(message)); }
};

struct MainWindowFixture : ::testing::Test, MainWindowParts {};
