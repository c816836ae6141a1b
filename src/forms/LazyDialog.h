#pragma once

#include <QDialog>

// A window that is loaded at start but builds its controls from its layout only the first
// time they are needed (at the latest, its first show): a program that stays in the tray
// then never creates them, nor loads a font for them. Until then the window keeps its
// values in members of its own.
class LazyDialog : public QDialog {
public:
    using QDialog::QDialog;

    // Whether the controls exist yet.
    bool built() const { return built_; }

    void setVisible(bool visible) override {
        if (visible)
            ensureBuilt();
        QDialog::setVisible(visible);
    }

protected:
    // Builds the controls unless they exist: every member that reaches a control calls it.
    void ensureBuilt() {
        if (built_)
            return;
        built_ = true;
        build();
    }

    // Creates the controls from the layout, then the window's own fonts, lists, connections.
    virtual void build() = 0;

private:
    bool built_ = false;
};
