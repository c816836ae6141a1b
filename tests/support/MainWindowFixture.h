#pragma once

#include <gtest/gtest.h>

#include "FakeClock.h"
#include "FakeDesktop.h"
#include "FakeDialogs.h"
#include "FakeTray.h"
#include "RecordingStarter.h"
#include "TempFolder.h"
#include "notify/NotifyIcon.h"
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
    QPointer<FakeTray> tray;
    FrmLanternwick window{mod, dialogs, starter, desktop, clock, FakeTray::factory(&tray)};

    // As once start-up has read the database: the menu offers Options and About.
    MainWindowParts() {
        window.menu().mnuOptionsItemEnabled = true;
        window.menu().mnuAboutItemEnabled = true;
        window.menu().commit();
    }

    // A mouse message from the icon, as the tray delivers it.
    void iconMessage(int message) { emit window.notifyIcon()->mouseMessageReceived(message); }
};

struct MainWindowFixture : ::testing::Test, MainWindowParts {};
