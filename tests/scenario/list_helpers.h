#pragma once
// Helpers of the scenarios of the list options (alternative networks, open channels, quickdial
// list, directory text): refusals, mistake texts, a radio that falls silent.
#include <string>
#include <vector>

#include "tests/scenario/radio_fixture.h"

namespace vtr::test {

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
