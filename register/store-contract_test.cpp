// The shared behaviour of the register backends: each backend's test file instantiates these
// cases with its own store (see store-contract.h).
#include "register/store-contract.h"

#include <gtest/gtest.h>

#include <thread>

#include "register/uuid.h"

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

TEST_P(StoreContract, NewestFirstWithinTheLimitAndSameMillisecondInWritingOrder) {
    std::vector<Record> written;
    for (int64_t t : {5, 1, 9, 9, 3}) {
        written.push_back(Rec(t, "S" + std::to_string(t), "NET", 1, 1, "ok"));
        store_->Write(written.back());
    }
    auto w = Uuids(written);
    EXPECT_EQ(Uuids(store_->Newest(3)), (std::vector<std::string>{w[3], w[2], w[0]}));
    EXPECT_EQ(Uuids(store_->Newest(100)), (std::vector<std::string>{w[3], w[2], w[0], w[4], w[1]}));
    EXPECT_TRUE(store_->Newest(0).empty());
}

TEST_P(StoreContract, HistoryOfOneRadioAndOfOneIdent) {
    std::vector<Record> w = {
        Rec(1, "111", "NETA", 100, 1, "ok"), Rec(2, "222", "NETA", 100, 1, "no-reply"),
        Rec(3, "111", "NETA", 100, 2, "ok"), Rec(4, "111", "NETB", 101, 1, "ok", "read"),
        Rec(5, "1111", "NETA", 10, 1, "ok"), Rec(6, "11", "NETA", 100, 1, "status 3"),
    };
    for (const auto& r : w) store_->Write(r);
    EXPECT_EQ(Uuids(store_->BySerial("111")),
              (std::vector<std::string>{w[3].uuid, w[2].uuid, w[0].uuid}));
    EXPECT_EQ(Uuids(store_->ByIdent(100, 1)),
              (std::vector<std::string>{w[5].uuid, w[1].uuid, w[0].uuid}));
    EXPECT_TRUE(store_->BySerial("").empty());
    EXPECT_TRUE(store_->BySerial("999").empty());
    EXPECT_TRUE(store_->ByIdent(1, 100).empty());
}

TEST_P(StoreContract, HolderOfAnIdent) {
    struct Case {
        const char* what;
        std::vector<Record> history;
        std::optional<Holder> holder;  // of ("NETA", 100, 1)
    };
    const std::vector<Case> cases = {
        {"never programmed", {Rec(1, "111", "NETA", 100, 2, "ok")}, std::nullopt},
        {"programmed", {Rec(5, "111", "NETA", 100, 1, "ok")}, Holder{"111", 5}},
        {"B kept although D failed",
         {Rec(5, "111", "NETA", 100, 1, "d-status 3")},
         Holder{"111", 5}},
        {"B kept, read-back differed",
         {Rec(5, "111", "NETA", 100, 1, "verify-differs")},
         Holder{"111", 5}},
        {"B refused or unanswered, or the operator refused",
         {Rec(5, "111", "NETA", 100, 1, "status 3"), Rec(6, "111", "NETA", 100, 1, "no-reply"),
          Rec(7, "111", "NETA", 100, 1, "refused")},
         std::nullopt},
        {"a read of the ident sets nothing",
         {Rec(5, "111", "NETA", 100, 1, "ok", "read")},
         std::nullopt},
        {"a radio of unknown serial holds nothing",
         {Rec(5, "", "NETA", 100, 1, "ok")},
         std::nullopt},
        {"same ident on another network or prefix",
         {Rec(5, "111", "NETB", 100, 1, "ok"), Rec(6, "222", "NETA", 101, 1, "ok")},
         std::nullopt},
        {"since the first of an unbroken series",
         {Rec(3, "111", "NETA", 100, 1, "ok"), Rec(4, "111", "NETA", 100, 2, "ok"),
          Rec(5, "111", "NETA", 100, 1, "ok"), Rec(6, "111", "NETA", 100, 1, "status 3"),
          Rec(7, "111", "NETA", 100, 1, "ok")},
         Holder{"111", 5}},
        {"the radio was given another ident since",
         {Rec(5, "111", "NETA", 100, 1, "ok"), Rec(6, "111", "NETA", 100, 7, "ok")},
         std::nullopt},
        {"a failed run with another ident leaves it",
         {Rec(5, "111", "NETA", 100, 1, "ok"), Rec(6, "111", "NETA", 100, 7, "no-reply")},
         Holder{"111", 5}},
        {"a second radio took it over",
         {Rec(5, "111", "NETA", 100, 1, "ok"), Rec(6, "222", "NETA", 100, 1, "ok")},
         Holder{"222", 6}},
        {"the newer holder moved on: nobody, not the older one",
         {Rec(5, "111", "NETA", 100, 1, "ok"), Rec(6, "222", "NETA", 100, 1, "ok"),
          Rec(7, "222", "NETA", 100, 2, "ok")},
         std::nullopt},
        {"same millisecond: the later written wins",
         {Rec(5, "111", "NETA", 100, 1, "ok"), Rec(5, "222", "NETA", 100, 1, "ok")},
         Holder{"222", 5}},
    };
    for (const auto& c : cases) {
        auto reg = GetParam().make();
        auto store = reg->Open();
        for (const auto& r : c.history) store->Write(r);
        EXPECT_EQ(store->HolderOf("NETA", 100, 1), c.holder) << c.what;
    }
}

TEST_P(StoreContract, SchemaMadeOnceAndRecordsStayAcrossConnections) {
    store_->Write(Rec(1, "111", "NETA", 100, 1, "ok"));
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
    std::thread a(writer, std::ref(*store_), "111");
    writer(*other, "222");
    a.join();
    EXPECT_EQ(store_->Newest(1000).size(), 2u * kEach);
    EXPECT_EQ(other->BySerial("111").size(), static_cast<size_t>(kEach));
}

}  // namespace
}  // namespace vtr::reg
