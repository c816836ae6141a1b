#pragma once

#include "platform/Tray.h"

// The program's icon in the desktop's notification area, shown the way the desktop can take
// it: as a StatusNotifierItem whenever a watcher runs (also one that starts or restarts
// later, and on Wayland), else, on X11, as an XEmbed tray icon. Never both at once. On
// Windows, the shell's notification icon.
class TrayIcon : public Tray {
    Q_OBJECT
public:
    TrayIcon(const QIcon& icon, const QString& toolTip, QObject* parent = nullptr);
    ~TrayIcon() override;

    void setMenu(QMenu* menu, const QList<QAction*>& entries, const MenuOffer& offer) override;
    void show() override;
    void hide() override;
    bool hosted() const override;

    // The real icons, for the program.
    static TrayFactory factory() {
        return [](const QIcon& icon, const QString& toolTip) -> std::unique_ptr<Tray> {
            return std::make_unique<TrayIcon>(icon, toolTip);
        };
    }

private:
    struct Private;
    std::unique_ptr<Private> d_;
};
