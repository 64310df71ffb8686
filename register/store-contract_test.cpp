// The shared behaviour of the register backends: each backend's test file instantiates these
// cases with its own store (see store-contract.h).
#include "register/store-contract.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>
#include <type_traits>

#include "platform/files.h"
#include "register/json-line.h"
#include "register/record-columns.h"
#include "register/report.h"
#include "register/schema.h"
#include "register/spool.h"
#include "register/stored-form.h"
#include "register/uuid.h"
#include "tests/scenario/harness.h"

namespace vtr::reg {
namespace {

Record Rec(int64_t timeMs, const std::string& serial, const std::string& net, int prefix, int ident,
           const std::string& result, const std::string& operation = "program") {
    Record r;
    r.uuid = NewUuid();
    r.timeMs = timeMs;
    r.bench = "bench1";
    r.program = "portprog";
    r.version = "1.0";
    r.port = "COM1";
    r.device = "/dev/ttyUSB0";
    r.operation = operation;
    r.serial = serial;
    r.networkName = net;
    r.prefix = prefix;
    r.ident = ident;
    r.result = result;
    return r;
}

// The record of a run that set no prefix and no ident.
Record NoIdent(Record r) {
    r.prefix.reset();
    r.ident.reset();
    return r;
}

std::vector<std::string> Uuids(const std::vector<Record>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r.uuid);
    return out;
}

TEST_P(StoreContract, EveryFieldKeptAsGivenAndAUuidWrittenTwiceIsOneRecord) {
    Record r = Rec(1'700'000'000'123, "654321", "NET 1   ", 100, 1234, "ok");
    // Quotes, SQL text, a control character and non-ASCII bytes are data, not SQL.
    r.shown = "That sent O-K'); DROP TABLE records; --";
    r.fleetFile = "it's \"CUST1.FLE\"";
    r.payloads = "B0123\nD4567\n";
    r.backup = "\x01\x7f caf\xc3\xa9 \\ %_";
    r.radioVersion = "V2.1";
    r.fleetSha256 = std::string(64, 'a');
    Record noIdent = Rec(1'700'000'000'124, "", "", 0, 0, "no-reply", "read");
    noIdent.prefix.reset();
    noIdent.ident.reset();
    store_->Write(r);
    store_->Write(noIdent);
    store_->Write(r);  // a spool replayed after a crash
    Record sameUuid = r;
    sameUuid.result = "changed";
    store_->Write(sameUuid);  // the first one stands

    auto all = store_->Newest(10);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], r);
    EXPECT_EQ(all[0], noIdent);
    EXPECT_FALSE(all[0].prefix.has_value());
    // A second connection reads the same.
    EXPECT_EQ(reg_->Open()->Newest(10), all);
}

// A record with every column of the table set, each to a value of its own that is not the
// default: texts with quotes, and with the bytes their stored form must carry back where it
// has one (the rest are ASCII or UTF-8 by their nature).
Record EveryColumnSet() {
    Record r;
    int n = 0;
    ForEachColumn(r, [&](const RecordColumn& column, auto& value) {
        using T = std::decay_t<decltype(value)>;
        ++n;
        if constexpr (std::is_same_v<T, std::string>)
            value = std::string(column.name) +
                    (column.stored == StoredAs::kAsIs ? " '\"" : " \x01\x82\xe9'\"");
        else if constexpr (std::is_same_v<T, int64_t>)
            value = 1'700'000'000'000 + n;
        else if constexpr (std::is_same_v<T, bool>)
            value = true;
        else
            value = 100 + n;
    });
    r.uuid = NewUuid();
    return r;
}

// Every column reaches the store and comes back: written directly, and from the spool.
TEST_P(StoreContract, ARecordWithEveryColumnSetComesBackWhole) {
    const Record r = EveryColumnSet();
    store_->Write(r);
    EXPECT_EQ(store_->ByUuidPrefix(r.uuid, 2), std::vector<Record>{r});

    // The spool's line carries every column but the late mark, which its replay sets.
    Record spooled = EveryColumnSet();
    spooled.late = false;
    ASSERT_EQ(FromJsonLine(ToJsonLine(spooled)), spooled);
    test::TempDir dir;
    platform::Files files(dir.Path());
    Spool spool(files);
    spool.Add(spooled);
    EXPECT_EQ(spool.Replay(*store_).records, 1);
    spooled.late = true;
    EXPECT_EQ(store_->ByUuidPrefix(spooled.uuid, 2), std::vector<Record>{spooled});

    // The CSV has a field for every heading.
    EXPECT_EQ(CsvFields(r).size(), CsvColumns().size());
}

// Newest is the register's own order: the order of writing, whatever the benches' clocks say.
TEST_P(StoreContract, NewestFirstWithinTheLimitInWritingOrderWhateverTheClocks) {
    std::vector<Record> written;
    for (int64_t t : {5, 1, 9, 9, 3}) {
        written.push_back(Rec(t, "S" + std::to_string(t), "NET", 1, 1, "ok"));
        store_->Write(written.back());
    }
    auto w = Uuids(written);
    EXPECT_EQ(Uuids(store_->Newest(3)), (std::vector<std::string>{w[4], w[3], w[2]}));
    EXPECT_EQ(Uuids(store_->Newest(100)), (std::vector<std::string>{w[4], w[3], w[2], w[1], w[0]}));
    EXPECT_TRUE(store_->Newest(0).empty());
}

// The export's reading: every record, oldest first in writing order, each whole; what the
// reader throws ends it, and the store goes on as before.
TEST_P(StoreContract, EveryRecordOldestFirstAsItIsRead) {
    std::vector<Record> written;
    for (int64_t t : {5, 1, 9, 9, 3}) {
        written.push_back(Rec(t, "S" + std::to_string(t), "NET", 1, 1, "ok"));
        store_->Write(written.back());
    }
    written.push_back(EveryColumnSet());
    store_->Write(written.back());
    std::vector<Record> read;
    store_->ForEachOldestFirst([&](const Record& r) { read.push_back(r); });
    EXPECT_EQ(read, written);

    int seen = 0;
    struct Enough {};
    EXPECT_THROW(store_->ForEachOldestFirst([&](const Record&) {
        if (++seen == 2) throw Enough{};
    }),
                 Enough);
    EXPECT_EQ(seen, 2);
    store_->Write(Rec(11, "S11", "NET", 1, 2, "ok"));
    EXPECT_EQ(store_->Newest(1).at(0).serial, "S11");
    read.clear();
    auto emptyRegister = GetParam().make();
    emptyRegister->Open()->ForEachOldestFirst([&](const Record& r) { read.push_back(r); });
    EXPECT_TRUE(read.empty());
}

TEST_P(StoreContract, HistoryOfOneRadioAndOfOneIdent) {
    std::vector<Record> w = {
        Rec(1, "111111", "NETA", 100, 1, "ok"), Rec(2, "222222", "NETA", 100, 1, "no-reply"),
        Rec(3, "111111", "NETA", 100, 2, "ok"), Rec(4, "111111", "NETB", 101, 1, "ok", "read"),
        Rec(5, "1111", "NETA", 10, 1, "ok"),    Rec(6, "11", "NETA", 100, 1, "status 3"),
    };
    for (const auto& r : w) store_->Write(r);
    EXPECT_EQ(Uuids(store_->BySerial("111111")),
              (std::vector<std::string>{w[3].uuid, w[2].uuid, w[0].uuid}));
    EXPECT_EQ(Uuids(store_->ByIdent(100, 1)),
              (std::vector<std::string>{w[5].uuid, w[1].uuid, w[0].uuid}));
    EXPECT_TRUE(store_->BySerial("").empty());
    EXPECT_TRUE(store_->BySerial("999999").empty());
    EXPECT_TRUE(store_->ByIdent(1, 100).empty());
}

TEST_P(StoreContract, ARecordFoundByItsUuidOrAPrefixOfIt) {
    auto with = [](int64_t t, const std::string& uuid) {
        Record r = Rec(t, "111111", "NETA", 100, 1, "ok");
        r.uuid = uuid;
        return r;
    };
    const std::vector<Record> w = {
        with(1, "0a1b2c3d-0000-4000-8000-000000000001"),
        with(3, "0a1b2c3d-0000-4000-8000-000000000002"),
        with(2, "0a1b2c3e-0000-4000-8000-000000000003"),
        // Pattern and quote characters in a stored key are plain characters.
        with(4, "0a1b%_'d-0000-4000-8000-000000000004"),
        // Keys at the ends of a range of the index: the last character raised, or none above.
        with(5, "0a1b\x7f-5"),
        with(6, "0a1b\xc2\x80-6"),
        with(7, "\xf4\x8f\xbf\xbf\xf4\x8f\xbf\xbf-7"),
    };
    for (const auto& r : w) store_->Write(r);
    struct Case {
        const char* prefix;
        int limit;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"0a1b2c3d-0000-4000-8000-000000000001", 2, {w[0].uuid}},
        {"0a1b2c3e", 2, {w[2].uuid}},
        {"0a1b2c3d", 10, {w[1].uuid, w[0].uuid}},  // newest first
        {"0a1b2c3", 2, {w[2].uuid, w[1].uuid}},    // at most the limit
        {"0a1b2c3", 0, {}},
        {"0A1B2C3E", 2, {}},  // the stored form only
        {"0a1b%", 10, {w[3].uuid}},
        {"0a1b_", 10, {}},
        {"0a1b2c3d-0000-4000-8000-0000000000012", 2, {}},
        {"ffffffff", 2, {}},
        {"", 10, {}},
        {"0a1b\x7f", 10, {w[4].uuid}},
        {"\xf4\x8f\xbf\xbf", 10, {w[6].uuid}},
        {"\xf4\x8f\xbf\xbf\xf4\x8f\xbf\xbf-", 10, {w[6].uuid}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " limit " + std::to_string(c.limit));
        EXPECT_EQ(Uuids(store_->ByUuidPrefix(c.prefix, c.limit)), c.found);
    }
    EXPECT_EQ(store_->ByUuidPrefix(w[1].uuid, 1), std::vector<Record>{w[1]});
}

TEST_P(StoreContract, HolderOfAnIdent) {
    struct Case {
        const char* what;
        std::vector<Record> history;
        std::optional<IdentHolder> holder;  // of ("NETA", 100, 1)
    };
    const std::vector<Case> cases = {
        {"never programmed", {Rec(1, "111111", "NETA", 100, 2, "ok")}, std::nullopt},
        {"programmed", {Rec(5, "111111", "NETA", 100, 1, "ok")}, Held("111111", 5)},
        {"B kept although D failed",
         {Rec(5, "111111", "NETA", 100, 1, "d-status 3")},
         Held("111111", 5)},
        {"B kept, read-back differed",
         {Rec(5, "111111", "NETA", 100, 1, "verify-differs")},
         Held("111111", 5)},
        {"B refused or unanswered, or the operator refused",
         {Rec(5, "111111", "NETA", 100, 1, "status 3"),
          Rec(6, "111111", "NETA", 100, 1, "no-reply"),
          Rec(7, "111111", "NETA", 100, 1, "refused")},
         std::nullopt},
        {"a read of the ident sets nothing",
         {Rec(5, "111111", "NETA", 100, 1, "ok", "read")},
         std::nullopt},
        {"a radio of unknown serial holds it as a radio of no serial",
         {Rec(5, "", "NETA", 100, 1, "ok")},
         Held("", 5)},
        {"until a newer run put it into a radio for certain",
         {Rec(5, "", "NETA", 100, 1, "ok"), Rec(6, "222222", "NETA", 100, 1, "ok"),
          Rec(7, "222222", "NETA", 100, 2, "ok")},
         std::nullopt},
        {"same ident on another network or prefix",
         {Rec(5, "111111", "NETB", 100, 1, "ok"), Rec(6, "222222", "NETA", 101, 1, "ok")},
         std::nullopt},
        {"since the first of an unbroken series",
         {Rec(3, "111111", "NETA", 100, 1, "ok"), Rec(4, "111111", "NETA", 100, 2, "ok"),
          Rec(5, "111111", "NETA", 100, 1, "ok"), Rec(6, "111111", "NETA", 100, 1, "status 3"),
          Rec(7, "111111", "NETA", 100, 1, "ok")},
         Held("111111", 5)},
        {"the radio was given another ident since",
         {Rec(5, "111111", "NETA", 100, 1, "ok"), Rec(6, "111111", "NETA", 100, 7, "ok")},
         std::nullopt},
        {"a failed run with another ident leaves it",
         {Rec(5, "111111", "NETA", 100, 1, "ok"), Rec(6, "111111", "NETA", 100, 7, "no-reply")},
         Held("111111", 5)},
        {"a second radio took it over",
         {Rec(5, "111111", "NETA", 100, 1, "ok"), Rec(6, "222222", "NETA", 100, 1, "ok")},
         Held("222222", 6)},
        {"the newer holder moved on: nobody, not the older one",
         {Rec(5, "111111", "NETA", 100, 1, "ok"), Rec(6, "222222", "NETA", 100, 1, "ok"),
          Rec(7, "222222", "NETA", 100, 2, "ok")},
         std::nullopt},
        {"same millisecond: the later written wins",
         {Rec(5, "111111", "NETA", 100, 1, "ok"), Rec(5, "222222", "NETA", 100, 1, "ok")},
         Held("222222", 5)},
        {"same millisecond: the series begins after the other ident written before",
         {Rec(4, "111111", "NETA", 100, 1, "ok"), Rec(5, "111111", "NETA", 100, 2, "ok"),
          Rec(5, "111111", "NETA", 100, 1, "ok"), Rec(6, "111111", "NETA", 100, 1, "ok")},
         Held("111111", 5)},
        {"same millisecond: the other ident written after ends the series before",
         {Rec(4, "111111", "NETA", 100, 1, "ok"), Rec(5, "111111", "NETA", 100, 1, "ok"),
          Rec(5, "111111", "NETA", 100, 2, "ok"), Rec(6, "111111", "NETA", 100, 1, "ok")},
         Held("111111", 6)},
        {"an accepted run that set no prefix or ident breaks the series",
         {Rec(3, "111111", "NETA", 100, 1, "ok"), NoIdent(Rec(4, "111111", "NETA", 100, 1, "ok")),
          Rec(5, "111111", "NETA", 100, 1, "ok")},
         Held("111111", 5)},
        {"the series on another network or prefix is another ident",
         {Rec(3, "111111", "NETA", 100, 1, "ok"), Rec(4, "111111", "NETB", 100, 1, "ok"),
          Rec(5, "111111", "NETA", 101, 1, "ok"), Rec(6, "111111", "NETA", 100, 1, "ok")},
         Held("111111", 6)},
    };
    for (const auto& c : cases) {
        auto reg = GetParam().make();
        auto store = reg->Open();
        for (const auto& r : c.history) store->Write(r);
        EXPECT_EQ(store->HolderOf("NETA", 100, 1), c.holder) << c.what;
    }
}

// A record replayed from a spool lands after a later run of the same radio: their order is not
// certain, so both idents count as held by that radio, the replayed one as may-be, until a
// newer read of the radio says what it holds.
TEST_P(StoreContract, ARecordReplayedLateAndALaterRunBothHoldUntilARead) {
    store_->Write(Rec(9, "111111", "NETA", 100, 2, "ok"));  // stored at once
    Record spooled = Rec(5, "111111", "NETA", 100, 1, "ok");
    spooled.late = true;  // made before, replayed after
    store_->Write(spooled);
    EXPECT_EQ(store_->HolderOf("NETA", 100, 1),
              (IdentHolder{"111111", 5, "bench1", IdentHolder::Kind::kUnknown}));
    EXPECT_EQ(store_->HolderOf("NETA", 100, 2), Held("111111", 9));
    Record read = Rec(10, "111111", "NETA", 100, 2, "ok", "read");
    read.readNetworkName = "NETA";
    read.readPrefix = 100;
    read.readIdent = 2;
    store_->Write(read);
    EXPECT_EQ(store_->HolderOf("NETA", 100, 1), std::nullopt);
    EXPECT_EQ(store_->HolderOf("NETA", 100, 2), Held("111111", 9));
}

TEST_P(StoreContract, SchemaMadeOnceAndRecordsStayAcrossConnections) {
    store_->Write(Rec(1, "111111", "NETA", 100, 1, "ok"));
    store_.reset();
    auto again = reg_->Open();  // finds the schema there, makes nothing twice
    EXPECT_EQ(again->Newest(10).size(), 1u);
    EXPECT_FALSE(again->Where().empty());
}

TEST_P(StoreContract, TwoConnectionsWritingAtOnceLoseNothing) {
    auto other = reg_->Open();
    constexpr int kEach = 40;
    auto writer = [](Store& store, const std::string& serial) {
        for (int i = 0; i < kEach; ++i) store.Write(Rec(i, serial, "NETA", 1, i, "ok"));
    };
    std::thread a(writer, std::ref(*store_), "111111");
    writer(*other, "222222");
    a.join();
    EXPECT_EQ(store_->Newest(1000).size(), 2u * kEach);
    EXPECT_EQ(other->BySerial("111111").size(), static_cast<size_t>(kEach));
}

// Claims on ("NETA", 100, ident), at a time well after the records' times.
constexpr int64_t kNow = 1'700'000'000'000;
constexpr int64_t kMinute = 60'000;

// A claim's time as the register keeps it: the caller's clock on a file, the server's on a
// server (which takes no bench's word for it).
int64_t ClaimTime(TestRegister& reg, const std::string& claimId) {
    return std::stoll(reg.Query("SELECT time_ms FROM claims WHERE claim_id = '" + claimId + "'"));
}
// Lets time pass for claims (those whose id begins with `claimIds`): their rows back-dated, as
// if made that much earlier. The same on every store, whichever clock decides.
void Age(TestRegister& reg, const std::string& claimIds, int64_t ms) {
    reg.Execute("UPDATE claims SET time_ms = time_ms - " + std::to_string(ms) +
                " WHERE substr(claim_id, 1, " + std::to_string(claimIds.size()) + ") = '" +
                claimIds + "'");
}

ClaimRequest Ask(const std::string& claimId, const std::string& serial, int ident = 1,
                 int64_t nowMs = kNow, bool force = false) {
    return {claimId, "NETA", 100, ident, serial, "bench-" + claimId, nowMs, force};
}

ClaimAnswer Claimed() {
    return {true, std::nullopt, std::nullopt};
}
ClaimAnswer HeldBy(const std::string& serial, int64_t since) {
    return {false, Held(serial, since), std::nullopt};
}
ClaimAnswer ClaimedBy(const std::string& claimId, const std::string& serial, int64_t timeMs) {
    return {false, std::nullopt, Claimant{claimId, serial, "bench-" + claimId, timeMs}};
}

TEST_P(StoreContract, AClaimIsRefusedWhileAnotherRadioHoldsTheIdent) {
    struct Case {
        const char* what;
        std::vector<Record> history;
        std::string serial;  // of the radio claiming ident 1
        ClaimAnswer answer;
    };
    const std::vector<Case> cases = {
        {"a free ident", {Rec(5, "111111", "NETA", 100, 2, "ok")}, "222222", Claimed()},
        {"held by another radio",
         {Rec(5, "111111", "NETA", 100, 1, "ok")},
         "222222",
         HeldBy("111111", 5)},
        {"the holder itself again", {Rec(5, "111111", "NETA", 100, 1, "ok")}, "111111", Claimed()},
        {"a radio of unknown serial: any holder is another radio",
         {Rec(5, "111111", "NETA", 100, 1, "ok")},
         "",
         HeldBy("111111", 5)},
        {"a radio of unknown serial, nobody holds it",
         {Rec(5, "111111", "NETA", 100, 1, "status 3")},
         "",
         Claimed()},
        {"a radio of no serial holds it for every radio",
         {Rec(5, "111111", "NETA", 100, 1, "status 3"), Rec(6, "", "NETA", 100, 1, "ok")},
         "",
         HeldBy("", 6)},
        {"the holder moved on",
         {Rec(5, "111111", "NETA", 100, 1, "ok"), Rec(6, "111111", "NETA", 100, 3, "ok")},
         "222222",
         Claimed()},
        {"held on another network or prefix",
         {Rec(5, "111111", "NETB", 100, 1, "ok"), Rec(6, "111111", "NETA", 101, 1, "ok")},
         "222222",
         Claimed()},
        {"B kept although D failed",
         {Rec(5, "111111", "NETA", 100, 1, "d-no-reply")},
         "222222",
         HeldBy("111111", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto reg = GetParam().make();
        auto store = reg->Open();
        for (const auto& r : c.history) store->Write(r);
        EXPECT_EQ(store->Claim(Ask("c1", c.serial)), c.answer);
        // A refused claim left nothing behind: a claimant for the holder gets it at once, and a
        // claim made was written: anyone else now meets it.
        if (c.answer.holder) {
            if (SerialKnown(c.answer.holder->serial)) {
                EXPECT_EQ(store->Claim(Ask("c2", c.answer.holder->serial)), Claimed());
            }
        } else {
            const ClaimAnswer next = store->Claim(Ask("c2", "333333"));
            EXPECT_FALSE(next.claimed);
            EXPECT_EQ(next.rival, (Claimant{"c1", c.serial, "bench-c1", ClaimTime(*reg, "c1")}));
        }
    }
}

TEST_P(StoreContract, ALiveClaimOfAnotherClaimantIsInTheWayUntilItExpires) {
    TestRegister& reg = *reg_;
    store_->Write(Rec(5, "111111", "NETA", 100, 1, "ok"));
    ASSERT_EQ(store_->Claim(Ask("c1", "222222", 2)), Claimed());
    const int64_t made = ClaimTime(reg, "c1");
    // Another bench, for another radio or the same one, until ten minutes have passed.
    Age(reg, "c1", 10 * kMinute - 2000);
    EXPECT_EQ(store_->Claim(Ask("c2", "333333", 2)),
              ClaimedBy("c1", "222222", ClaimTime(reg, "c1")));
    EXPECT_EQ(store_->Claim(Ask("c2", "222222", 2)),
              ClaimedBy("c1", "222222", ClaimTime(reg, "c1")));
    // The claimant itself claims again, which renews its claim.
    EXPECT_EQ(store_->Claim(Ask("c1", "222222", 2)), Claimed());
    EXPECT_GE(ClaimTime(reg, "c1"), made);
    Age(reg, "c1", 9 * kMinute);
    EXPECT_EQ(store_->Claim(Ask("c2", "333333", 2)),
              ClaimedBy("c1", "222222", ClaimTime(reg, "c1")));
    // Expired with no record of its run: no longer being sent, but its radio may hold the
    // ident, until the operator says to program anyway; the old claimant's radio may have it.
    Age(reg, "c1", 2 * kMinute);
    const int64_t expired = ClaimTime(reg, "c1");
    const IdentHolder mayHold{"222222", expired, "bench-c1", IdentHolder::Kind::kUnknown};
    EXPECT_EQ(store_->Claim(Ask("c2", "333333", 2)), (ClaimAnswer{false, mayHold, std::nullopt}));
    EXPECT_TRUE(store_->Claim(Ask("c2", "333333", 2, kNow, true)).claimed);
    EXPECT_EQ(store_->Claim(Ask("c1", "222222", 2)),
              ClaimedBy("c2", "333333", ClaimTime(reg, "c2")));
    // Other idents, networks and prefixes are other keys.
    EXPECT_EQ(store_->Claim(Ask("c3", "444444", 3)), Claimed());
    EXPECT_TRUE(store_->Claim({"c4", "NETB", 100, 2, "444444", "b", kNow}).claimed);
    EXPECT_TRUE(store_->Claim({"c5", "NETA", 101, 2, "444444", "b", kNow}).claimed);
    // A claim that is both in another radio's hands and claimed names both.
    ASSERT_EQ(store_->Claim(Ask("c6", "111111", 1)), Claimed());
    EXPECT_EQ(store_->Claim(Ask("c7", "222222", 1)),
              (ClaimAnswer{false, Held("111111", 5),
                           Claimant{"c6", "111111", "bench-c6", ClaimTime(reg, "c6")}}));
    // A second connection sees the same claims, and the hold the expired one left.
    EXPECT_EQ(
        reg_->Open()->Claim(Ask("c8", "333333", 2)),
        (ClaimAnswer{false, mayHold, Claimant{"c2", "333333", "bench-c2", ClaimTime(reg, "c2")}}));
}

TEST_P(StoreContract, ForceClaimsAnywayAndSaysWhomItOverruled) {
    store_->Write(Rec(5, "111111", "NETA", 100, 1, "ok"));
    ASSERT_EQ(store_->Claim(Ask("c1", "111111")), Claimed());
    const int64_t first = ClaimTime(*reg_, "c1");
    EXPECT_EQ(store_->Claim(Ask("c2", "222222", 1, kNow, true)),
              (ClaimAnswer{true, Held("111111", 5), Claimant{"c1", "111111", "bench-c1", first}}));
    // The claim is c2's now.
    EXPECT_EQ(store_->Claim(Ask("c1", "111111", 1)),
              ClaimedBy("c2", "222222", ClaimTime(*reg_, "c2")));
    // On a free ident, force is an ordinary claim.
    EXPECT_EQ(store_->Claim(Ask("c3", "333333", 9, kNow, true)), Claimed());
}

TEST_P(StoreContract, ReleaseFreesTheIdentAndConfirmLeavesItToTheRecord) {
    ASSERT_EQ(store_->Claim(Ask("c1", "111111")), Claimed());
    store_->Release("c1");  // B failed
    EXPECT_EQ(store_->Claim(Ask("c2", "222222")), Claimed());
    store_->Release("c2");
    store_->Release("c2");  // once more: nothing to end, no error
    store_->Release("no-such-claim");

    ASSERT_EQ(store_->Claim(Ask("c3", "333333", 1, kNow)), Claimed());
    store_->Write(Rec(kNow + 1000, "333333", "NETA", 100, 1, "ok"));  // B accepted
    store_->Confirm("c3");
    // The radio holds it now: no claim in the way, the holder is.
    EXPECT_EQ(store_->Claim(Ask("c4", "222222", 1, kNow + 2000)), HeldBy("333333", kNow + 1000));
    EXPECT_EQ(store_->Claim(Ask("c5", "333333", 1, kNow + 2000)), Claimed());
    // Ending one claim leaves the others.
    ASSERT_EQ(store_->Claim(Ask("c6", "444444", 5)), Claimed());
    store_->Release("c5");
    EXPECT_EQ(store_->Claim(Ask("c7", "555555", 5)),
              ClaimedBy("c6", "444444", ClaimTime(*reg_, "c6")));
}

TEST_P(StoreContract, NextFreeIdentPassesOverHeldAndClaimedOnes) {
    for (const auto& r :
         {Rec(1, "111111", "NETA", 100, 1, "ok"), Rec(2, "222222", "NETA", 100, 2, "ok"),
          Rec(3, "333333", "NETA", 100, 3, "ok"), Rec(4, "333333", "NETA", 100, 10, "ok"),
          Rec(5, "666666", "NETA", 100, 32766, "ok"), Rec(6, "777777", "NETA", 100, 32767, "ok"),
          Rec(7, "888888", "NETA", 100, 7, "no-reply")})
        store_->Write(r);
    ASSERT_TRUE(store_->Claim(Ask("other", "999999", 4)).claimed);
    ASSERT_TRUE(store_->Claim(Ask("old", "999999", 5)).claimed);
    Age(*reg_, "old", 11 * kMinute);
    ASSERT_TRUE(store_->Claim(Ask("me", "444444", 6)).claimed);
    struct Case {
        const char* what;
        int from;
        std::string serial;
        FreeIdent free;
    };
    const std::vector<Case> cases = {
        {"two held, the third moved on", 1, "444444", {3, 2}},
        {"a live claim, then an expired one whose radio may hold it", 4, "444444", {6, 2}},
        {"the caller's own claim", 6, "444444", {6, 0}},
        {"a run that set nothing", 7, "444444", {7, 0}},
        {"the radio's own ident", 2, "222222", {2, 0}},
        {"a radio of unknown serial", 2, "", {3, 1}},
        {"the radio's own, after it moved", 10, "333333", {10, 0}},
        {"another radio's", 10, "444444", {11, 1}},
        {"nothing left at the top", 32766, "444444", {std::nullopt, 2}},
        {"above the top", 32768, "444444", {std::nullopt, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store_->NextFreeIdent("NETA", 100, c.from, c.serial, "me", kNow), c.free)
            << c.what;
        // What it found, Claim grants; the claim is the caller's own, which later searches
        // pass over as they do the one on 6.
        if (c.free.ident) {
            EXPECT_TRUE(store_->Claim(Ask("me", c.serial, *c.free.ident)).claimed) << c.what;
        }
    }
    EXPECT_EQ(store_->NextFreeIdent("NETB", 100, 1, "444444", "me", kNow), (FreeIdent{1, 0}));
}

// A workshop's test radio, programmed hundreds of times and given ident 1 and ident 2 by turns
// in series of one to seven runs with every result that keeps B, among runs of it that set
// nothing (the other ident, refused or unanswered; reads) and another radio's runs, some in the
// same millisecond. After each series the radio holds that series' ident since its first run,
// and the other ident no more.
TEST_P(StoreContract, ARadioWithALongHistoryHoldsTheIdentOfItsLatestSeries) {
    static constexpr const char* kKeptB[] = {"ok", "verify-differs", "verify-no-reply",
                                             "d-no-reply", "d-status 3"};
    static constexpr const char* kSetNothing[] = {"no-reply", "status 3", "refused",
                                                  "port error 5"};
    constexpr int kRuns = 500;
    int64_t t = 1000;
    int runs = 0;
    int ident = 0;
    int64_t since = 0;
    for (int series = 0; runs < kRuns; ++series) {
        ident = 1 + series % 2;
        since = t;
        for (int i = 0; i <= series % 7; ++i, ++runs) {
            store_->Write(Rec(t, "111111", "NETA", 100, ident, kKeptB[runs % 5]));
            if (runs % 3 == 0)
                store_->Write(Rec(t, "111111", "NETA", 100, 3 - ident, kSetNothing[runs % 4]));
            if (runs % 4 == 0)
                store_->Write(Rec(t + 1, "111111", "NETA", 100, 3 - ident, "ok", "read"));
            if (runs % 5 == 0) store_->Write(Rec(t + 1, "222222", "NETA", 100, 5, "ok"));
            t += runs % 3;  // now and then the next run in the same millisecond
        }
        ASSERT_EQ(store_->HolderOf("NETA", 100, ident), (Held("111111", since)))
            << "series " << series << ", " << runs << " runs";
        ASSERT_EQ(store_->HolderOf("NETA", 100, 3 - ident), std::nullopt)
            << "series " << series << ", " << runs << " runs";
    }
    EXPECT_EQ(store_->HolderOf("NETA", 100, 5), (Held("222222", 1001)));
    // The claim and the search of a free ident see the same holder.
    EXPECT_EQ(store_->Claim(Ask("c1", "333333", ident)), HeldBy("111111", since));
    EXPECT_EQ(store_->Claim(Ask("c2", "111111", ident)), Claimed());
    EXPECT_EQ(store_->NextFreeIdent("NETA", 100, 1, "333333", "c3", kNow),
              ident == 1 ? (FreeIdent{2, 1}) : (FreeIdent{1, 0}));
}

TEST_P(StoreContract, TwoBenchesRacingForOneIdentOneGetsIt) {
    // Two connections claim the same ident at the same moment, round after round: each round
    // exactly one claim is written, and the other bench is told whose it is. On every third
    // ident a claim of one of the two radios ran out before, for that radio to take over.
    constexpr int kRounds = 150;
    for (int round = 3; round <= kRounds; round += 3)
        ASSERT_TRUE(store_
                        ->Claim(Ask("old-" + std::to_string(round),
                                    std::to_string(round % 2 + 1) + "11111", round))
                        .claimed);
    Age(*reg_, "old-", 11 * kMinute);
    auto other = reg_->Open();
    std::vector<ClaimAnswer> answers[2];
    std::string errors[2];
    std::barrier start(2);
    auto bench = [&](Store& store, int which) {
        for (int round = 1; round <= kRounds; ++round) {
            start.arrive_and_wait();
            try {
                answers[which].push_back(
                    store.Claim(Ask(std::to_string(which) + "-" + std::to_string(round),
                                    std::to_string(which + 1) + "11111", round)));
            } catch (const StoreError& e) {
                if (errors[which].empty()) errors[which] = e.what();  // the first is enough
                answers[which].push_back({});
            }
        }
    };
    std::thread a(bench, std::ref(*store_), 0);
    bench(*other, 1);
    a.join();
    EXPECT_EQ(errors[0], "");
    EXPECT_EQ(errors[1], "");
    int wins[2] = {0, 0};
    for (int round = 1; round <= kRounds; ++round) {
        const ClaimAnswer& first = answers[0][round - 1];
        const ClaimAnswer& second = answers[1][round - 1];
        ASSERT_NE(first.claimed, second.claimed) << "round " << round;
        const int winner = first.claimed ? 0 : 1;
        ++wins[winner];
        const ClaimAnswer& lost = winner == 0 ? second : first;
        if (round % 3 == 0) {
            // Only the radio of the claim that ran out may take it; the other meets its hold.
            EXPECT_EQ(winner, round % 2) << "round " << round;
            ASSERT_TRUE(lost.rival || lost.holder) << "round " << round;
            continue;
        }
        ASSERT_TRUE(lost.rival.has_value()) << "round " << round;
        EXPECT_EQ(lost.rival->claimId, std::to_string(winner) + "-" + std::to_string(round));
    }
    // The claims left are the winners'.
    EXPECT_EQ(reg_->Query("SELECT count(*) FROM claims"), std::to_string(kRounds));
}

// A version-2 register as a program of that version made it, by its own statements: records
// ordered by time, texts and payloads as raw bytes, claims.
void MakeVersion2(TestRegister& reg, const std::string& rowKey) {
    reg.Execute(sql::kVersionTable);
    std::string table = sql::kRecordsTable;
    table.replace(table.find("%ID%"), 4, rowKey);
    reg.Execute(table);
    for (const char* index : sql::kIndexes) reg.Execute(index);
    for (const char* statement : sql::kUpgradeTo2) reg.Execute(statement);
    reg.Execute("INSERT INTO schema_version (version) VALUES (2)");
    const char* rows[] = {
        // Radio 111111 was given ident 1, then a restore of it failed; radio 222222 was read.
        "('00000000-0000-4000-8000-000000000001', 5, 'bench1', 'portprog', '1.0', 'COM1', '', "
        "'program', '111111', '', 100, 1, 'NETA', '', '', '', '', 'B 0123', '', '', 'ok', 'Done')",
        "('00000000-0000-4000-8000-000000000002', 9, 'bench1', 'portprog', '1.0', 'COM1', '', "
        "'restore', '111111', '', 100, 2, 'NETA', '', '', '', '', 'B 4567', '', '', 'no-reply', "
        "'')",
        "('00000000-0000-4000-8000-000000000003', 7, 'bench1', 'portprog', '1.0', 'COM1', '', "
        "'read', '222222', '', 100, 3, '', '', '', '', '', '', 'xy', '', 'ok', '')",
    };
    for (const char* row : rows)
        reg.Execute(std::string("INSERT INTO records (uuid, time_ms, bench, program, version, "
                                "port, device, operation, serial, radio_version, prefix, ident, "
                                "network_name, fleet_file, fleet_sha256, network_file, "
                                "network_sha256, payloads, backup, verify, result, shown) "
                                "VALUES ") +
                    row);
}

TEST_P(StoreContract, AFilledVersion2RegisterIsBroughtToVersion3OnOpening) {
    store_.reset();
    auto reg = GetParam().make();
    MakeVersion2(*reg, GetParam().rowKey);
    auto store = reg->Open();
    EXPECT_EQ(reg->Query("SELECT count(*) FROM schema_version"), "1");
    EXPECT_EQ(reg->Query("SELECT version FROM schema_version"),
              std::to_string(sql::kSchemaVersion));
    // Every record as it was, newest first by writing order now, not by time.
    const std::vector<Record> all = store->Newest(10);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].operation, "read");
    EXPECT_EQ(all[1].payloads, "B 4567");
    EXPECT_EQ(all[2].payloads, "B 0123");
    EXPECT_EQ(all[2].shown, "Done");
    EXPECT_EQ(all[0].backup, "xy");
    EXPECT_TRUE(all[2].bSent);   // its result says the radio took B
    EXPECT_FALSE(all[1].bSent);  // before the mark existed, a failed run counts as B not sent
    EXPECT_EQ(reg->Query("SELECT payloads FROM records WHERE ident = 1"), HexOfBytes("B 0123"));
    EXPECT_EQ(store->Claim(Ask("c1", "222222")), HeldBy("111111", 5));
    EXPECT_EQ(store->Claim(Ask("c1", "222222", 2)), Claimed());
    EXPECT_EQ(reg->Open()->Claim(Ask("c2", "333333", 2)),
              ClaimedBy("c1", "222222", ClaimTime(*reg, "c1")));
}

TEST_P(StoreContract, AnUpgradeThatFailsHalfWayLeavesVersion2AsItWas) {
    store_.reset();
    auto reg = GetParam().make();
    MakeVersion2(*reg, GetParam().rowKey);
    // A name the upgrade means to use, taken: its columns are added, its index is not.
    reg->Execute("CREATE INDEX records_read_id ON claims (bench)");
    try {
        reg->Open();
        ADD_FAILURE() << "opened";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("records_read_id"), std::string::npos) << e.what();
    }
    EXPECT_EQ(reg->Query("SELECT version FROM schema_version"), "2");
    EXPECT_EQ(reg->Query("SELECT payloads FROM records WHERE ident = 1"), "B 0123");
    reg->Execute("DROP INDEX records_read_id");
    auto store = reg->Open();
    EXPECT_EQ(reg->Query("SELECT version FROM schema_version"),
              std::to_string(sql::kSchemaVersion));
    EXPECT_EQ(store->Claim(Ask("c1", "222222")), HeldBy("111111", 5));
}

TEST_P(StoreContract, AVersionBelowOneIsRefused) {
    store_.reset();
    auto reg = GetParam().make();
    reg->Execute(sql::kVersionTable);
    reg->Execute("INSERT INTO schema_version (version) VALUES (-1)");
    try {
        reg->Open();
        ADD_FAILURE() << "opened";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("-1"), std::string::npos) << e.what();
    }
}

// History is written, never rewritten: whoever opens the register, its owner included, changes
// or deletes no record. The one change let through is the stand-in an expired claim left giving
// way to its run's own record, in the row it holds.
TEST_P(StoreContract, RecordsAreAppendOnlyButAStandInGivesWayToItsRunsRecord) {
    TestRegister& reg = *reg_;
    const Record kept = Rec(5, "111111", "NETA", 100, 1, "ok");
    store_->Write(kept);
    const std::string run = NewUuid(), lost = NewUuid();
    ASSERT_EQ(store_->Claim(Ask(run, "222222", 2)), Claimed());
    ASSERT_EQ(store_->Claim(Ask(lost, "333333", 3)), Claimed());
    Age(reg, run, 11 * kMinute);
    Age(reg, lost, 11 * kMinute);
    store_->Claim(Ask("c-next", "444444", 4));  // meets the two expired claims
    auto resultOf = [&reg](const std::string& uuid) {
        return reg.Query("SELECT result FROM records WHERE uuid = '" + uuid + "'");
    };
    ASSERT_EQ(resultOf(run), "unfinished");
    ASSERT_EQ(resultOf(lost), "unfinished");
    const std::string standInRow = reg.Query("SELECT id FROM records WHERE uuid = '" + run + "'");

    Record own = Rec(kNow, "222222", "NETA", 100, 2, "ok");
    own.uuid = run;
    own.bSent = true;
    store_->Write(own);
    EXPECT_EQ(resultOf(run), "ok");
    EXPECT_EQ(reg.Query("SELECT id FROM records WHERE uuid = '" + run + "'"), standInRow);
    EXPECT_EQ(store_->ByUuidPrefix(run, 2), (std::vector<Record>{own}));
    // Its record written, the run is history like any other: a second write of the UUID, or a
    // stand-in made of it again, changes nothing.
    Record again = own;
    again.result = "unfinished";
    store_->Write(again);
    EXPECT_EQ(resultOf(run), "ok");

    const std::string records = reg.Query("SELECT count(*) FROM records");
    struct Case {
        const char* what;
        std::string sql;
    };
    const std::vector<Case> cases = {
        {"changing a record",
         "UPDATE records SET result = 'changed' WHERE uuid = '" + kept.uuid + "'"},
        {"changing the record that replaced a stand-in",
         "UPDATE records SET result = 'unfinished' WHERE uuid = '" + run + "'"},
        {"giving a stand-in another UUID",
         "UPDATE records SET uuid = 'someone-else' WHERE uuid = '" + lost + "'"},
        {"deleting a record", "DELETE FROM records WHERE uuid = '" + kept.uuid + "'"},
        {"deleting a stand-in", "DELETE FROM records WHERE uuid = '" + lost + "'"},
        {"deleting every record", "DELETE FROM records"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string why = reg.Refusal(c.sql);
        EXPECT_NE(why.find("append-only"), std::string::npos) << why;
    }
    EXPECT_EQ(reg.Query("SELECT count(*) FROM records"), records);
    EXPECT_EQ(store_->ByUuidPrefix(kept.uuid, 2), (std::vector<Record>{kept}));
    EXPECT_EQ(resultOf(lost), "unfinished");
}

TEST_P(StoreContract, AVersion3RegisterIsGuardedOnOpeningAndNotRecodedAgain) {
    store_.reset();
    auto reg = GetParam().make();
    MakeVersion2(*reg, GetParam().rowKey);
    for (const char* statement : sql::kUpgradeTo3) reg->Execute(statement);
    reg->Execute("UPDATE schema_version SET version = 3");
    ASSERT_EQ(reg->Refusal("UPDATE records SET shown = shown"), "");  // no guard yet

    auto store = reg->Open();
    EXPECT_EQ(reg->Query("SELECT count(*) FROM schema_version"), "1");
    EXPECT_EQ(reg->Query("SELECT version FROM schema_version"), "4");
    // Version 3 keeps its fields in the stored form already: left as they are.
    EXPECT_EQ(reg->Query("SELECT payloads FROM records WHERE ident = 1"), "B 0123");
    const std::string why = reg->Refusal("DELETE FROM records WHERE ident = 1");
    EXPECT_NE(why.find("append-only"), std::string::npos) << why;
    EXPECT_EQ(reg->Query("SELECT count(*) FROM records"), "3");
    store->Write(Rec(11, "333333", "NETA", 100, 4, "ok"));
    EXPECT_EQ(store->Claim(Ask("c1", "222222", 4)), HeldBy("333333", 11));
}

}  // namespace
}  // namespace vtr::reg
