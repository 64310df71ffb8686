// Two benches drawing idents from one fleet range on one SQLite register: the other bench claims
// the ident this bench's search found before this bench's own claim, as a bench that searched at
// the same moment does. A consecutive ident (the command line's --count, the screens' [C]) is
// given up for the next free one, a bounded number of times, and no ident goes to two radios;
// an ident the operator gave is never changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "cli/cli-run.h"
#include "fleet/ident-holder.h"
#include "register/uuid.h"
#include "tests/scenario/cli-harness.h"
#include "tests/scenario/fleet_fixture.h"

namespace vtr::test {
namespace {

// The bench's own register, with the other bench on the same file stepping in after the
// searches `landOn` names (1: the first): it claims the ident the search found for a radio of
// its own. What the bench asked of the register is logged, in order.
class RivalRegister : public reg::SiteRegister {
  public:
    RivalRegister(Rig& rig, std::function<bool(int search)> landOn)
        : SiteRegister(rig.site.registerAt, rig.files),
          rival_(reg::OpenSiteStore(rig.site.registerAt, rig.files)),
          landOn_(std::move(landOn)) {}
    reg::FreeIdent NextFreeIdent(const reg::IdentKey& key, const std::string& serial,
                                 int64_t nowMs) override {
        const reg::FreeIdent free = SiteRegister::NextFreeIdent(key, serial, nowMs);
        log.push_back("search " + std::to_string(key.ident));
        if (free.ident && landOn_(++searches_)) {
            const reg::ClaimAnswer a =
                rival_->Claim({reg::NewUuid(), key.networkName, key.prefix, *free.ident,
                               std::to_string(800000 + searches_), "rival", nowMs, false});
            if (a.claimed) rivalIdents.push_back(*free.ident);
        }
        return free;
    }
    reg::IdentClaimAnswer Claim(const reg::IdentKey& key, const std::string& serial,
                                const std::string& bench, int64_t nowMs, bool force) override {
        log.push_back("claim " + std::to_string(key.ident));
        return SiteRegister::Claim(key, serial, bench, nowMs, force);
    }
    bool Reach(platform::Clock& clock) override {
        log.push_back("reach");
        return SiteRegister::Reach(clock);
    }
    std::vector<std::string> log;
    std::vector<int> rivalIdents;

  private:
    std::unique_ptr<reg::Store> rival_;
    std::function<bool(int)> landOn_;
    int searches_ = 0;
};

struct TwoBenches : FleetFixture {
    explicit TwoBenches(std::function<bool(int)> landOn, bool mobile = false)
        : FleetFixture(mobile) {
        WriteFleet(SampleFleet());
        s.site.registerAt = {};  // register.db in the test's directory
        s.openRegistry = [this, landOn] { return std::make_unique<RivalRegister>(s, landOn); };
    }
    ModeRun Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--program", "--network", "TEST", "--fleet", "CUST1", "--yes"});
        return RunModeOnRig(s, s.profile.name, &s.profile, cli::ProgrammerModes(), args);
    }
    RivalRegister& Register() { return static_cast<RivalRegister&>(*s.registry); }
    // The idents of this bench's records that say "ok", as the B blocks sent carried them.
    std::vector<int> ProgrammedIdents() const {
        std::vector<int> out;
        for (const reg::Record& r : s.RegisterRecords())
            if (r.bench != "rival" && r.result == "ok") out.push_back(r.ident.value_or(0));
        return out;
    }
    int Count(char letter) const {
        return static_cast<int>(std::count_if(radio.frames.begin(), radio.frames.end(),
                                              [&](const auto& f) { return f.letter == letter; }));
    }
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::vector<int> Range(int from, int n) {
    std::vector<int> out;
    for (int k = 0; k < n; ++k) out.push_back(from + k);
    return out;
}

TEST(LostClaim, ABatchSearchesOnFromAnIdentAnotherBenchClaimedAfterItsSearch) {
    constexpr int kSearches = fleet::IdentClaim::kSearches;
    struct Case {
        const char* what;
        std::function<bool(int)> landOn;
        int radios;
        std::vector<int> programmed, rival;
        std::vector<std::string> told;  // the skip lines, in order
        std::string summary;
    };
    const Case cases[] = {
        {"the first radio's ident",
         [](int n) { return n == 1; },
         3,
         {1235, 1236, 1237},
         {1234},
         {"Skipped 1 ident held by other radios (from 5/1234), next 5/1235"},
         "Summary: 3 radios, 3 programmed, 0 failed, 1 skipped"},
        {"every radio's ident",
         [](int n) { return n % 2 == 1; },
         3,
         {1235, 1237, 1239},
         {1234, 1236, 1238},
         {"(from 5/1234), next 5/1235", "(from 5/1236), next 5/1237", "(from 5/1238), next 5/1239"},
         "Summary: 3 radios, 3 programmed, 0 failed, 3 skipped"},
        {"the ident searched on to as well",
         [](int n) { return n <= 2; },
         1,
         {1236},
         {1234, 1235},
         {"(from 5/1234), next 5/1235", "(from 5/1235), next 5/1236"},
         "Summary: 1 radio, 1 programmed, 0 failed, 2 skipped"},
        {"every ident searched on to",
         [](int) { return true; },
         1,
         {},
         Range(1234, kSearches + 1),
         {"(from 5/1234), next 5/1235"},
         "Summary: 1 radio, 0 programmed, 1 failed, " + std::to_string(kSearches) + " skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoBenches b(c.landOn);
        const ModeRun run = b.Run({"--count", std::to_string(c.radios)});
        const std::vector<std::string> out = Lines(run.out);
        ASSERT_EQ(out.size(), static_cast<size_t>(c.radios) + 1) << run.out << run.err;
        EXPECT_EQ(out.back(), c.summary) << run.err;
        EXPECT_EQ(run.status, c.programmed.size() == static_cast<size_t>(c.radios)
                                  ? cli::kExitOk
                                  : cli::kExitFailed);
        EXPECT_EQ(b.Register().rivalIdents, c.rival);
        // No ident to two radios: each radio's ident is one the other bench did not claim.
        const std::vector<int> programmed = b.ProgrammedIdents();
        EXPECT_EQ(programmed, c.programmed) << run.out;
        EXPECT_EQ(b.Count('B'), static_cast<int>(c.programmed.size()));
        for (size_t k = 0; k < c.programmed.size(); ++k)
            EXPECT_EQ(out[k].substr(0, 7), "5/" + std::to_string(c.programmed[k]) + "\t");
        size_t at = 0;
        for (const std::string& line : c.told) {
            at = run.err.find(line, at);
            ASSERT_NE(at, std::string::npos) << line << "\n" << run.err;
        }
        if (c.programmed.empty()) {
            const std::string last = "5/" + std::to_string(c.rival.back());
            EXPECT_NE(out[0].find(last + "\t123456\trefused - Ident " + last +
                                  " is being sent on bench rival"),
                      std::string::npos)
                << out[0];
            EXPECT_EQ(std::count(b.Register().log.begin(), b.Register().log.end(),
                                 "claim " + std::to_string(c.rival.back())),
                      1);
        }
    }
}

TEST(LostClaim, AnIdentTheOperatorGaveIsNeverChanged) {
    const std::vector<std::string> given[] = {{"--ident", "1234"}, {"--idents", "BATCH.CSV"}};
    for (const std::vector<std::string>& args : given) {
        SCOPED_TRACE(args[0]);
        TwoBenches b([](int) { return false; });
        b.s.WriteFile("BATCH.CSV", "ident\n1234\n");
        reg::OpenSqlite(b.s.files.PathOf("register.db"))
            ->Claim(
                {reg::NewUuid(), "TEST    ", 5, 1234, "800001", "rival", b.s.clock.UtcMillis()});
        const ModeRun run = b.Run(args);
        EXPECT_EQ(run.status, cli::kExitFailed);
        EXPECT_NE(run.out.find("5/1234\t123456\trefused - Ident 5/1234 is being sent on bench "
                               "rival"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(b.Register().log, (std::vector<std::string>{"reach", "claim 1234"}));
        EXPECT_EQ(b.Count('B'), 0);
    }
}

TEST(LostClaim, TheScreensConsecutiveSeriesSearchesOnAndReachesTheRegisterFirst) {
    // [C] found 5/1235 free; the other bench claims it before this bench's run does.
    TwoBenches b([](int n) { return n == 1; }, true);
    b.s.Run(kToBoxes + "PY" + "C" + "Y" + "{ESC}");
    EXPECT_EQ(b.Register().rivalIdents, (std::vector<int>{1235}));
    EXPECT_EQ(b.Register().log,
              (std::vector<std::string>{"claim 1234", "reach", "search 1235", "claim 1235",
                                        "search 1235", "claim 1236"}));
    EXPECT_TRUE(b.MistakeSeen("Skipped 1 ident held by other radios")) << b.s.Dump();
    const auto& frames = b.s.recorder.frames;
    EXPECT_TRUE(std::none_of(frames.begin(), frames.end(), [](const auto& frame) {
        return frame[22].find("program anyway (Y/N)") != std::string::npos;
    })) << b.s.Dump();
    ASSERT_EQ(b.Letters(),
              "ABDA"
              "ABDA");
    EXPECT_EQ(b.radio.frames[5].payload.substr(2, 4), "04D4");  // 1236
    EXPECT_EQ(b.s.Text(4, 32, 4), "1236");
    EXPECT_EQ(b.ProgrammedIdents(), (std::vector<int>{1234, 1236}));
}

}  // namespace
}  // namespace vtr::test
