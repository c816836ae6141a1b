#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "Controls.h"
#include "MainWindowFixture.h"
#include "browse/FrmBrowse.h"
#include "notify/PopupMenu.h"
#include "options/FrmLanternwick.h"

// The Browse window opened from the Options window for its one selected entry, as the user
// opens it; the test's tree of folders and files is its own.
struct BrowseFixture : MainWindowFixture {
    FrmLanternwick& options = window;
    FrmBrowse& browse = *program.frmBrowse;

    BrowseFixture() {
        tray.menu().mnuItems[0] = {QStringLiteral("Item"), QStringLiteral("x"), false, true};
        tray.mnuMain()->mnuOptionsItem->trigger();
        control<QListWidget>(options, "lstItems")->item(0)->setSelected(true);
    }

    // The Browse window's controls, once it has been shown.
    struct Controls {
        explicit Controls(const QWidget& w)
            : txtBrowse(control<QLineEdit>(w, "txtBrowse")),
              cboPattern(control<QComboBox>(w, "cboPattern")),
              dirBrowse(control<QListWidget>(w, "dirBrowse")),
              filBrowse(control<QListView>(w, "filBrowse")) {}
        QLineEdit* txtBrowse;
        QComboBox* cboPattern;
        QListWidget* dirBrowse;
        QListView* filBrowse;
    };
    Controls ui() const { return Controls(browse); }
    QLineEdit* txtPath() const { return control<QLineEdit>(options, "txtPath"); }
    QString pathBox() const { return txtPath()->text(); }

    // Opens Browse from the Options window with the path box holding `path`; `whileOpen` runs
    // while the modal window is up, and must close it.
    void browseFrom(const QString& path, const std::function<void()>& whileOpen) {
        txtPath()->setText(path);
        bool ran = false;
        QTimer::singleShot(0, &browse, [&] {
            ran = true;
            EXPECT_TRUE(browse.isVisible());
            whileOpen();
            if (browse.isVisible())
                press(browse, "cmdCancel");
        });
        press(options, "cmdBrowse");
        EXPECT_TRUE(ran);
        EXPECT_FALSE(browse.isVisible());
    }
};
