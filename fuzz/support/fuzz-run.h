#pragma once
// Whole-program runs for the fuzz targets: portprog or mobprog on the virtual platform of the
// scenario tests (tests/scenario/harness.h), in a temporary directory, with the fuzzer's bytes
// in a file or on the cable. A fault of the program stops the run with a report (abort), which
// the fuzzer records as a finding and the corpus run as a failed test.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "program/program.h"
#include "tests/scenario/engterm_harness.h"
#include "tests/scenario/harness.h"
#include "tests/scenario/radio_fixture.h"

namespace vtr::fuzz {

std::string Bytes(const uint8_t* data, size_t size);

// Both programmers, each with every menu option wrapped: a run-time error goes on to the
// general error handler as always, while any other exception (a fault of the program itself,
// which the main menu would show as an illegal function call) is a finding.
const std::array<const frame::Profile*, 2>& Programmers();

// A run of the keys (see ScriptedKeyboard::Type) from start-up on; an exception other than a
// run-time error, from start-up or an option, is a finding.
test::RunEnd Run(test::Scenario& scenario, const std::string& keys);

// engterm run whole with the command tail. Its main loop shows any exception other than a
// run-time error as "An error No  5/ 0", which nothing in a run on the virtual platform
// raises otherwise: that text on the screen is a finding.
test::EngtermScenario::End RunEngterm(test::EngtermScenario& scenario, const std::string& keys,
                                      const std::string& tail = "");

// True when an entry read back from a data file is the entry as it was held, in its place: the
// same length and characters, but where the file form cannot carry one (`uncarried`).
bool KeptInPlace(const std::string& held, const std::string& back,
                 std::string_view uncarried = "\r\n\t\x1a");

// Plays the keys with the bytes as the data file `name`, then checks the file: one that did not
// read (`readable` false) must be left byte for byte; one the run saved anew is handed to
// `checkSaved`, which makes a finding when it does not read back whole.
void RunOnDataFile(test::Scenario& scenario, const std::string& name, const std::string& text,
                   const std::string& keys, bool readable,
                   const std::function<void(const std::string&)>& checkSaved);

// A property the target checks: a finding when it does not hold.
void Require(bool condition, const std::string& what);

}  // namespace vtr::fuzz
