#pragma once
// A programmer with its config.vtr and a simulated radio of its kind on the in-memory cable,
// for the scenarios of the list options (alternative networks, open channels, quickdial list,
// directory text).
#include <string>
#include <vector>

#include "apps/profiles.h"
#include "radio/radio.h"
#include "tests/scenario/harness.h"

namespace vtr::test {

struct RadioBench {
    explicit RadioBench(bool mobile = false)
        : s(mobile ? apps::MobprogProfile() : apps::PortprogProfile()),
          radio(mobile ? radio::Kind::kMobile : radio::Kind::kPortable) {
        s.WriteConfig();
        s.serial.SetPeer(&radio);
    }
    std::string Wire() const { return std::string(s.serial.Sent().begin(), s.serial.Sent().end()); }
    // The frames on the wire, each from its STX to its ETX.
    std::vector<std::string> Frames() const {
        std::vector<std::string> out;
        std::string wire = Wire();
        for (size_t at = wire.find('\x02'); at != std::string::npos; at = wire.find('\x02', at + 1))
            out.push_back(wire.substr(at, wire.find('\x03', at) + 1 - at));
        return out;
    }
    bool OnMainScreen() const { return s.Text(4, 1, 34) == "Prompts are placed within brackets"; }

    Scenario s;
    radio::Radio radio;
};

// The radio answers `letter` with the status character, or not at all for status 0.
inline void Refuse(radio::Radio& radio, char letter, char status) {
    if (status)
        radio.faults.status[letter] = status;
    else
        radio.faults.silent += letter;
}

// The mistake box text as row 24 shows it.
inline std::string Mistake(const std::string& text) {
    return "MISTAKE -  " + text + " - press <ESC> ";
}

// Row 24 as long as the mistake box with the text, for comparing with Mistake(text).
inline std::string MistakeRow(const Scenario& s, const std::string& text) {
    return s.Row(24).substr(0, Mistake(text).size());
}

// The radio answers the first `frames` frames, then falls silent (a cable pulled, a radio
// switched off in the middle of a transfer).
class FallsSilent : public platform::SerialPeer {
  public:
    FallsSilent(platform::SerialPeer& radio, int frames) : radio_(radio), left_(frames) {}
    void OnOpen() override { radio_.OnOpen(); }
    void OnBytes(const std::vector<uint8_t>& bytes, platform::PeerLine& line) override {
        if (left_ <= 0) return;
        radio_.OnBytes(bytes, line);
        for (uint8_t b : bytes)
            if (b == 0x03) --left_;
    }

  private:
    platform::SerialPeer& radio_;
    int left_;
};

}  // namespace vtr::test
