// The fault log of the programs: each internal fault's text in the serial trace at the moment
// it came, and one line for each on standard error at the end.
#include "program/internal-faults.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/virtual.h"
#include "tests/scenario/harness.h"

namespace vtr::frame {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program whose serial line is traced to a file.
struct Traced : ::testing::Test {
    test::TempDir dir;
    const std::string path = dir.Path() + "/trace.txt";
    platform::VirtualClock clock;
    platform::MemorySerial memory{clock};
    platform::TracingSerial trace{memory, clock, path};
    InternalFaults faults{&trace};
};

TEST_F(Traced, InTheTraceAtOnceAndToldAtTheEnd) {
    clock.Advance(1.5);
    faults.Internal("basic_string::substr: __pos (which is 5) > this->size() (which is 3)");
    EXPECT_EQ(ReadAll(path),
              "10:30:01 +1.500 # internal fault: basic_string::substr: __pos (which is 5) > "
              "this->size() (which is 3)\n");
    faults.Internal("std::bad_alloc");
    std::ostringstream told;
    faults.Tell(told, "portprog");
    EXPECT_EQ(told.str(),
              "portprog: internal fault: basic_string::substr: __pos (which is 5) > this->size() "
              "(which is 3)\n"
              "portprog: internal fault: std::bad_alloc\n");

    // Without a trace file they are only told; with none, nothing is.
    InternalFaults untraced(nullptr);
    std::ostringstream none;
    untraced.Tell(none, "engterm");
    EXPECT_EQ(none.str(), "");
    untraced.Internal("std::bad_alloc");
    untraced.Tell(none, "engterm");
    EXPECT_EQ(none.str(), "engterm: internal fault: std::bad_alloc\n");
}

TEST_F(Traced, ATextOfSeveralLinesStaysOneLine) {
    faults.Internal("first\nsecond\r\tthird");
    EXPECT_EQ(ReadAll(path), "10:30:00 +0.000 # internal fault: first\\x0Asecond\\x0D\\x09third\n");
    std::ostringstream told;
    faults.Tell(told, "mobprog");
    EXPECT_EQ(told.str(), "mobprog: internal fault: first\\x0Asecond\\x0D\\x09third\n");
}

}  // namespace
}  // namespace vtr::frame
