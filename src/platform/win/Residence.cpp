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

QuitAnswer askResidentToQuit(const QString&) {
    return {QuitAnswer::NoneAnswered,
            QStringLiteral("No running Lanternwick can be reached here.")};
}
