/*
 * Runs the terminal program against scripted keys and a model unit, then gives tests the means to
 * check what crossed the cable. SRecords builds a load file from S1 lines, usually over bytes from
 * Pattern. Frames cuts the sent bytes back into messages, and BlockAddresses reduces those to the
 * block addresses.
 */
#include "tests/scenario/engterm_harness.h"

#include <cstdio>

namespace vtr::test {

EngtermScenario::End EngtermScenario::Run(const std::string& script,
                                          const std::string& commandTail) {
    keys.Type(script);
    kit = std::make_unique<frame::Kit>(platform);
    try {
        return engterm::RunEngterm(*kit, commandTail, farewell, site, OpenRegistry()) ==
                       engterm::SessionEnd::kExit
                   ? End::kExit
                   : End::kCableNotConnected;
    } catch (const platform::ScriptEnded&) {
        // Keys running out is a normal end here: a test can stop at a prompt and inspect the
        // screen as it stood.
        return End::kScriptEnded;
    }
}

std::string S1(int address, const std::vector<uint8_t>& bytes) {
    char buf[8];
    // The count covers two address bytes, the data and the checksum, so a record holds at most 252
    // data bytes.
    int count = static_cast<int>(bytes.size()) + 3;
    int sum = count + ((address >> 8) & 0xFF) + (address & 0xFF);
    std::snprintf(buf, sizeof buf, "%02X%04X", count, address & 0xFFFF);
    std::string line = std::string("S1") + buf;
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        line += buf;
        sum += b;
    }
    // Ones' complement of the sum's low byte: address 0x1000 with data 01 sums to 4 + 16 + 1 = 21,
    // giving EA.
    std::snprintf(buf, sizeof buf, "%02X", 255 - sum % 256);
    return line + buf;
}

std::string SRecords(int address, const std::vector<uint8_t>& bytes, int perLine) {
    std::string text = "S00600004844521B\r\n";
    // perLine must be above zero or the loop never advances; 70 bytes at 32 make records of 32, 32
    // and 6.
    for (size_t i = 0; i < bytes.size(); i += static_cast<size_t>(perLine)) {
        size_t n = std::min(bytes.size() - i, static_cast<size_t>(perLine));
        text += S1(address + static_cast<int>(i),
                   std::vector<uint8_t>(bytes.begin() + static_cast<long>(i),
                                        bytes.begin() + static_cast<long>(i + n))) +
                "\r\n";
    }
    return text + "S9030000FC\r\n";
}

std::vector<uint8_t> Pattern(size_t n, int seed) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>((i * 7 + static_cast<size_t>(seed) * 13 + i / 128) % 251);
    return out;
}

std::vector<WireFrame> Frames(const std::vector<uint8_t>& wire) {
    std::vector<WireFrame> frames;
    size_t i = 0;
    auto take = [&](WireFrame::Type type, size_t n) {
        WireFrame f{
            type, 0,
            std::vector<uint8_t>(wire.begin() + static_cast<long>(i),
                                 wire.begin() + static_cast<long>(std::min(i + n, wire.size())))};
        // A block cut short before its address keeps address 0.
        if (type == WireFrame::kBlock && f.bytes.size() >= 4)
            f.address = f.bytes[2] * 256 + f.bytes[3];
        frames.push_back(std::move(f));
        // Skipping the full length keeps 0x02 bytes inside a block from being taken as new frames.
        i += n;
    };
    while (i < wire.size()) {
        if (wire[i] == 0x02 && i + 1 < wire.size() && wire[i + 1] == 'H')
            take(WireFrame::kStart, 3);
        else if (wire[i] == 0x02 && i + 1 < wire.size() && wire[i + 1] == 0x83)
            take(WireFrame::kBlock, 133);
        else if (wire[i] == 0x02 && i + 1 < wire.size() && wire[i + 1] == 0x00)
            take(WireFrame::kEnd, 2);
        else
            take(WireFrame::kOther, 1);
    }
    return frames;
}

std::vector<int> BlockAddresses(const std::vector<uint8_t>& wire) {
    std::vector<int> out;
    for (const auto& f : Frames(wire))
        if (f.type == WireFrame::kBlock) out.push_back(f.address);
    return out;
}

}  // namespace vtr::test
