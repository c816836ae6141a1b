#pragma once

#include "platform/Residence.h"

// A residence whose answer the test sets: resident, or another copy from the folder runs.
struct FakeResidence : Residence {
    bool resident = true;
    int claims = 0;
    bool claim() override {
        ++claims;
        return resident;
    }
};
