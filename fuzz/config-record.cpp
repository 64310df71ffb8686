// config.vtr: the record decoder, then both programmers started with the file as it stands,
// through the main screen to the exit (the port number picks the option text and the COM port).
#include "program/config-record.h"

#include "fuzz/support/fuzz-run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::string bytes = fuzz::Bytes(data, size);
    std::optional<frame::ConfigRecord> record = frame::DecodeConfigRecord(bytes);
    fuzz::Require(record.has_value() == (size >= frame::kConfigRecordSize), "record length");
    if (record)
        fuzz::Require(
            frame::EncodeConfigRecord(*record) == bytes.substr(0, frame::kConfigRecordSize),
            "the record encodes back to its bytes");
    for (const frame::Profile* profile : fuzz::Programmers()) {
        test::Scenario s(*profile);
        s.WriteFile("config.vtr", bytes);
        fuzz::Run(s, "X");
        fuzz::Require(s.ReadFile("config.vtr") == bytes, "config.vtr is never written");
    }
    return 0;
}
