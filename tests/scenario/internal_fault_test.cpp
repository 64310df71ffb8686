// A fault of the program itself inside an operation (an exception that is no run-time error,
// here raised from the far end of the cable as a frame goes out): the general handler shows it
// as error 5 and the program goes on, and the fault's text reaches the platform's fault log.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/scenario/engterm_harness.h"
#include "tests/scenario/radio_fixture.h"

namespace vtr::test {
namespace {

const char kFaultText[] = "vector::_M_range_check: __n (which is 9) >= this->size() (which is 3)";

// Every write to the cable fails with a plain runtime_error.
class FaultyCable : public platform::SerialPeer {
  public:
    void OnBytes(const std::vector<uint8_t>&, platform::PeerLine&) override {
        throw std::runtime_error(kFaultText);
    }
};

struct Faults : platform::FaultLog {
    void Internal(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// A programmer, and engterm with a file to send, each with the faulty cable and a fault log.
struct FaultyProgrammer : RadioFixture {
    explicit FaultyProgrammer(bool mobile) : RadioFixture(mobile) {
        s.serial.SetPeer(&cable);
        s.platform.faults = &faults;
    }
    FaultyCable cable;
    Faults faults;
};
struct FaultyEngterm : EngtermScenario {
    FaultyEngterm() {
        serial.SetPeer(&cable);
        platform.faults = &faults;
        WriteFile("CHAN.SRF", SRecords(0x8E00, Pattern(128)));
    }
    FaultyCable cable;
    Faults faults;
};

TEST(InternalFault, ProgrammersShowErrorFiveAndKeepTheText) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobprog" : "portprog");
        FaultyProgrammer shown(mobile);
        shown.s.Run("R");
        const std::string box = "MISTAKE -  An error No 5/1 - press <ESC> ";
        EXPECT_EQ(shown.s.Row(24).substr(0, box.size()), box) << shown.s.Dump();
        EXPECT_EQ(shown.faults.texts, std::vector<std::string>{kFaultText});
        FaultyProgrammer after(mobile);
        after.s.Run("R{ESC}");
        EXPECT_TRUE(after.OnMainScreen()) << after.s.Dump();
        EXPECT_FALSE(after.s.serial.IsOpen());
    }
}

TEST(InternalFault, EngtermShowsErrorFiveAndKeepsTheText) {
    FaultyEngterm shown;
    shown.Run("cchan\r");
    EXPECT_EQ(shown.Text(24, 1, 42), "MISTAKE - An error No  5/ 0 - press <ESC> ") << shown.Dump();
    EXPECT_EQ(shown.faults.texts, std::vector<std::string>{kFaultText});
    FaultyEngterm after;
    after.Run("cchan\r{ESC}");
    EXPECT_EQ(after.Text(23, 1, 17), " Enter Option [ ]") << after.Dump();
    EXPECT_FALSE(after.serial.IsOpen());
}

}  // namespace
}  // namespace vtr::test
