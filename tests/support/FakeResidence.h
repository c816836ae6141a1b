#pragma once

#include "platform/Environment.h"

// A residence whose answer the test sets: resident, or another copy from the folder runs.
struct FakeResidence : Residence {
    bool resident = true;
    int claims = 0;
    Request lastRequest = Request::Start;
    bool claim(Request request = Request::Start) override {
        ++claims;
        lastRequest = request;
        return resident;
    }
    // Another program's request to end, as the bus would deliver it.
    bool askToQuit() { return quitHandler_ && quitHandler_(); }
};
