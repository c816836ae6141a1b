#include "platform/Residence.h"

namespace {
// Every copy stays, as the program always did on Windows: there is no session bus to agree
// through, and copies from different folders are independent anyway.
class Alone : public Residence {
public:
    bool claim(Request) override { return true; }
};
} // namespace

std::unique_ptr<Residence> makeResidence(const QString&) {
    return std::make_unique<Alone>();
}

QString askResidentToQuit(const QString&) {
    return {}; // no copy can be found from here
}
