#pragma once
// A programmer with its config.vtr and a simulated radio of its kind on the in-memory cable:
// the fixture of every scenario that talks to a radio.
#include <string>
#include <vector>

#include "apps/profiles.h"
#include "radio/radio.h"
#include "tests/scenario/harness.h"

namespace vtr::test {

struct RadioFixture {
    explicit RadioFixture(const frame::Profile& profile)
        : s(profile),
          radio(frame::PerVariant<radio::Kind>{.portable = radio::Kind::kPortable,
                                               .mobile = radio::Kind::kMobile}[profile.variant]) {
        s.WriteConfig();
        s.serial.SetPeer(&radio);
    }
    explicit RadioFixture(bool mobile = false)
        : RadioFixture(mobile ? apps::MobprogProfile() : apps::PortprogProfile()) {}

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

}  // namespace vtr::test
