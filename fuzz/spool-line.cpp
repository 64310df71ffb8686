// A line of register.spool: the reader, on any bytes. A line it reads writes back as a plain
// ASCII line that reads to the same record; any bytes as a field's value come back as they went.
#include "fuzz/support/fuzz-run.h"
#include "register/json-line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::string bytes = fuzz::Bytes(data, size);
    auto isLine = [](const std::string& line) {
        for (char c : line)
            if (c < 0x20 || c >= 0x7F) return false;
        return true;
    };
    if (const std::optional<reg::Record> record = reg::FromJsonLine(bytes)) {
        const std::string line = reg::ToJsonLine(*record);
        fuzz::Require(isLine(line), "a record is written as one line of plain ASCII");
        fuzz::Require(reg::FromJsonLine(line) == record,
                      "a line read writes back to the same record");
    }
    reg::Record any;
    any.uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    any.shown = bytes;
    any.payloads = bytes;
    const std::string line = reg::ToJsonLine(any);
    fuzz::Require(isLine(line), "any bytes are written as one line of plain ASCII");
    fuzz::Require(reg::FromJsonLine(line) == any, "any bytes come back as they went");
    return 0;
}
