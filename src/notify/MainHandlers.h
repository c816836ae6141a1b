#pragma once

// The main window's handlers that start-up and the database reader call directly.
class MainHandlers {
public:
    virtual ~MainHandlers() = default;
    virtual void mnuStartItem_Click() = 0;
    virtual void mnuQuitItem_Click() = 0;
};
