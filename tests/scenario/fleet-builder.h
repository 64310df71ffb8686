#pragma once
// Test fleets written by what their values mean: a fleet record from FleetRecord::New() with
// the fields a test names set, each through its fv:: name, so that a fleet reads as the box
// screen would show it and not as a list of value numbers.
#include <initializer_list>
#include <string>

#include "fleet/fleet-record.h"

namespace vtr::test {

class FleetBuilder {
  public:
    FleetBuilder& Set(int value, int x) {
        f_.Value(value) = x;
        return *this;
    }
    FleetBuilder& Ident(int prefix, int ident) {
        return Set(fleet::fv::kPrefix, prefix).Set(fleet::fv::kIdent, ident);
    }
    // Group idents 1-4: first, first + 1, ...
    FleetBuilder& Groups(int first) {
        for (int g = 0; g < 4; ++g) Set(fleet::fv::kGroup1 + g, first + g);
        return *this;
    }
    // Directory entry k (1-20).
    FleetBuilder& Directory(int k, int prefix, int ident) {
        return Set(fleet::fv::DirPrefix(k), prefix).Set(fleet::fv::DirIdent(k), ident);
    }
    // All 20 directory entries, each told apart: entry k is prefix k, ident 1000 + k.
    FleetBuilder& EveryDirectoryEntry() {
        for (int k = 1; k <= 20; ++k) Directory(k, k, 1000 + k);
        return *this;
    }
    FleetBuilder& Bounds(int min1, int max1, int min2, int max2, int ibi, int gbi) {
        namespace fv = fleet::fv;
        return Set(fv::kMin1, min1)
            .Set(fv::kMax1, max1)
            .Set(fv::kMin2, min2)
            .Set(fv::kMax2, max2)
            .Set(fv::kIbi, ibi)
            .Set(fv::kGbi, gbi);
    }
    // Telephone number n (1-4) in use, as a PABX or a PSTN number.
    FleetBuilder& Pabx(int n, const std::string& digits) { return Number(n, 1, digits); }
    FleetBuilder& Pstn(int n, const std::string& digits) { return Number(n, 2, digits); }
    // Flags set to 1.
    FleetBuilder& On(std::initializer_list<int> flags) {
        for (int v : flags) Set(v, 1);
        return *this;
    }

    operator fleet::FleetRecord() const { return f_; }

  private:
    FleetBuilder& Number(int n, int kind, const std::string& digits) {
        f_.Number(n) = fleet::FitNumber(digits);
        return Set(fleet::fv::Kind(n), kind);
    }

    fleet::FleetRecord f_ = fleet::FleetRecord::New();
};

}  // namespace vtr::test
