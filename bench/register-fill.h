#pragma once
// The register the register figures are measured against: records as the programs write them (a
// programming run's payloads, its A images before and after), spread over many radios, several
// networks, reads and list downloads, and programming runs of every result, some radios given
// another ident later and some idents taken over by another radio. Made from a fixed seed, so
// that every run measures the same register. The bulk fill goes straight through the sqlite3 C
// API in one transaction, into a file the store has opened first, so that the schema is the
// store's own; it is the benchmark's way to build a large register quickly, never the programs'.
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "record/record.h"
#include "register/record-columns.h"
#include "register/schema.h"
#include "register/store.h"
#include "register/stored-form.h"

namespace vtr::bench {

constexpr int kRegisterRecords = 100000;

using Steady = std::chrono::steady_clock;

inline double MsSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

struct Spread {
    double median = 0, p95 = 0, max = 0;
};

inline Spread SpreadOf(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    const size_t p95 = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(v.size()))) - 1;
    return {v[v.size() / 2], v[p95], v.back()};
}

// 100000 as "100,000".
inline std::string Grouped(int n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// splitmix64: quick, and the same sequence on every machine.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= n < bound.
    int Below(int bound) { return static_cast<int>(Next() % static_cast<uint64_t>(bound)); }
    // True with the given chance in a hundred.
    bool Percent(int chance) { return Below(100) < chance; }
    std::string Hex(size_t digits) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string out;
        out.reserve(digits);
        while (out.size() < digits) {
            uint64_t bits = Next();
            for (int i = 0; i < 16 && out.size() < digits; ++i, bits >>= 4) out += kHex[bits & 15];
        }
        return out;
    }
    // A version 4 UUID in the register's form.
    std::string Uuid() {
        std::string hex = Hex(32);
        for (char& c : hex) c = static_cast<char>(c >= 'A' ? c - 'A' + 'a' : c);
        hex[12] = '4';
        hex[16] = "89ab"[Below(4)];
        return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' +
               hex.substr(16, 4) + '-' + hex.substr(20);
    }

  private:
    uint64_t state_;
};

// (network name, prefix, ident): what the duplicate check looks up.
using IdentKey = std::tuple<std::string, int, int>;

class RecordMaker {
  public:
    static constexpr int kRadios = 12000;
    static constexpr int kIdentsPerPrefix = 4000;
    static constexpr int kFrequent = kRadios / 20;

    RecordMaker() : random_(0x5EED2024), radios_(kRadios) {
        for (size_t i = 0; i < radios_.size(); ++i) {
            radios_[i].mobile = random_.Percent(40);
            radios_[i].serial = (radios_[i].mobile ? "M" : "P") + std::to_string(3000000 + 331 * i);
        }
    }

    // A programming run that went through, as one bench writes it: two payloads of 250 hex
    // digits, the A images before and after (260 characters each).
    reg::Record ProgramRun() {
        Radio& radio = radios_[static_cast<size_t>(random_.Below(kRadios))];
        const int net = random_.Below(kNetworks);
        reg::Record r = Base(radio, net, "program");
        r.prefix = kPrefixes[net][random_.Below(3)];
        r.ident = 1 + random_.Below(kIdentsPerPrefix);
        r.networkName = kNetworkNames[net];
        r.payloads = random_.Hex(250) + "\n" + random_.Hex(250);
        r.backup = random_.Hex(260);
        r.verify = r.backup;
        r.result = "ok";
        r.shown = "Radio programmed: prefix " + std::to_string(*r.prefix) + " ident " +
                  std::to_string(*r.ident);
        Accepted(radio, {r.networkName, *r.prefix, *r.ident});
        return r;
    }

    // The next record of a register's history: a read, a list download or read, an engineering
    // download, or a programming run with a result as they come on a bench (most go through).
    reg::Record Next() {
        Radio& radio = radios_[static_cast<size_t>(PickRadio())];
        const int op = random_.Below(100);
        if (op < 55) return Program(radio);
        if (op < 85) return Read(radio);
        if (op < 96) return List(radio, op < 92 ? "quickdial-download" : "quickdial-read");
        return EngtermDownload(radio);
    }

    // What the test radio holds now, and how many of its programming runs the radio accepted:
    // a duplicate check that read all of them would grow with its history.
    std::optional<IdentKey> TestRadioKey() const { return radios_[0].key; }
    int TestRadioRuns() const { return radios_[0].acceptedRuns; }

    // The serial of radio `i` (from 0, below kRadios).
    const std::string& SerialOf(int i) const {
        return radios_[static_cast<size_t>(i % kRadios)].serial;
    }

    // Every key some run has set.
    const std::set<IdentKey>& KeysSet() const { return keysSet_; }
    // Keys of the register's networks that no run ever set.
    std::vector<IdentKey> UnusedKeys(int count) {
        std::vector<IdentKey> out;
        while (static_cast<int>(out.size()) < count) {
            const int net = random_.Below(kNetworks);
            IdentKey key{kNetworkNames[net], kPrefixes[net][random_.Below(3)],
                         1 + random_.Below(kIdentsPerPrefix)};
            if (!keysSet_.count(key)) out.push_back(key);
        }
        return out;
    }
    Random& random() { return random_; }

  private:
    static constexpr int kNetworks = 5;
    static constexpr std::array<const char*, kNetworks> kNetworkNames = {
        "NORTHNET", "SOUTHNET", "METRO001", "AIRPORT1", "HARBOUR2"};
    static constexpr int kPrefixes[kNetworks][3] = {
        {201, 202, 203}, {211, 212, 213}, {221, 222, 223}, {231, 232, 233}, {241, 242, 243}};

    struct Radio {
        std::string serial;
        std::optional<IdentKey> key;  // what the radio holds now
        int acceptedRuns = 0;
        bool mobile = false;
    };

    // Most radios come to the bench now and then, some (one in twenty) far more often, and the
    // workshop's own test radio, radio 0, is in one record in a hundred.
    int PickRadio() {
        const int pick = random_.Below(100);
        if (pick == 0) return 0;
        if (pick <= 15) return 1 + random_.Below(kFrequent);
        return 1 + kFrequent + random_.Below(kRadios - 1 - kFrequent);
    }

    reg::Record Base(Radio& radio, int net, const char* operation) {
        reg::Record r;
        r.uuid = random_.Uuid();
        timeMs_ += 1000 + random_.Below(20 * 60 * 1000);
        r.timeMs = timeMs_;
        r.bench = kBenches[random_.Below(3)];
        r.program = radio.mobile ? "mobprog" : "portprog";
        r.version = "3.1";
        r.port = "COM1";
        r.device = "/dev/ttyUSB0";
        r.operation = operation;
        r.serial = radio.serial;
        r.radioVersion = radio.mobile ? "M4.10" : "P2.07";
        const std::string name = std::string(kNetworkNames[net]);
        r.fleetFile = name + ".flt";
        r.fleetSha256 = fleetSha_[static_cast<size_t>(net)];
        r.networkFile = name + ".net";
        r.networkSha256 = networkSha_[static_cast<size_t>(net)];
        return r;
    }

    reg::Record Program(Radio& radio) {
        // Most runs set the ident the radio has; some give it a new one, which may be one that
        // another radio holds.
        IdentKey key;
        if (!radio.key || random_.Percent(12)) {
            const int net = random_.Below(kNetworks);
            key = {kNetworkNames[net], kPrefixes[net][random_.Below(3)],
                   1 + random_.Below(kIdentsPerPrefix)};
        } else {
            key = *radio.key;
        }
        const int net = NetworkOf(std::get<0>(key));
        reg::Record r = Base(radio, net, "program");
        r.networkName = std::get<0>(key);
        r.prefix = std::get<1>(key);
        r.ident = std::get<2>(key);
        static constexpr std::array<std::pair<const char*, int>, 10> kResults = {{
            {"ok", 80},
            {"verify-differs", 3},
            {"verify-no-reply", 2},
            {"d-no-reply", 2},
            {"d-status 3", 1},
            {"no-reply", 6},
            {"status 4", 2},
            {"stopped 2", 2},
            {"refused", 1},
            {"port error 5", 1},
        }};
        int pick = random_.Below(100);
        for (const auto& [result, share] : kResults) {
            if (pick < share) {
                r.result = result;
                break;
            }
            pick -= share;
        }
        const bool noAnswer = r.result == "no-reply" || r.result == "port error 5";
        if (noAnswer && random_.Percent(70)) r.serial.clear();
        r.payloads = random_.Hex(250) + "\n" + random_.Hex(250);
        if (!noAnswer) r.backup = random_.Hex(260);
        if (r.result == "ok" || r.result == "verify-differs") r.verify = random_.Hex(260);
        r.shown = r.result == "ok" ? "Radio programmed" : "Programming failed: " + r.result;
        if (reg::BAccepted(r) && !r.serial.empty()) Accepted(radio, key);
        return r;
    }

    // The radio took the key: it holds it now.
    void Accepted(Radio& radio, const IdentKey& key) {
        radio.key = key;
        ++radio.acceptedRuns;
        keysSet_.insert(key);
    }

    reg::Record Read(Radio& radio) {
        const int net = radio.key ? NetworkOf(std::get<0>(*radio.key)) : random_.Below(kNetworks);
        reg::Record r = Base(radio, net, "read");
        if (radio.key) {
            r.networkName = std::get<0>(*radio.key);
            r.prefix = std::get<1>(*radio.key);
            r.ident = std::get<2>(*radio.key);
        }
        r.backup = random_.Hex(260);
        r.result = random_.Percent(95) ? "ok" : "no-reply";
        r.shown = r.result == "ok" ? "Radio read" : "No reply from the radio";
        return r;
    }

    reg::Record List(Radio& radio, const char* operation) {
        reg::Record r = Base(radio, random_.Below(kNetworks), operation);
        r.payloads = random_.Hex(120) + "\n" + random_.Hex(120) + "\n" + random_.Hex(120);
        r.result = "ok";
        r.shown = "List transferred";
        return r;
    }

    reg::Record EngtermDownload(Radio& radio) {
        reg::Record r = Base(radio, random_.Below(kNetworks), "engterm-download");
        r.program = "engterm";
        r.radioVersion.clear();
        r.fleetFile.clear();
        r.fleetSha256.clear();
        r.networkFile.clear();
        r.networkSha256.clear();
        r.payloads = random_.Hex(400);
        r.result = "ok";
        r.shown = "Download complete";
        return r;
    }

    static int NetworkOf(const std::string& name) {
        for (int i = 0; i < kNetworks; ++i)
            if (name == kNetworkNames[i]) return i;
        return 0;
    }

    static constexpr std::array<const char*, 3> kBenches = {"BENCH-1", "BENCH-2", "WORKSHOP"};
    Random random_;
    std::vector<Radio> radios_;
    std::array<std::string, kNetworks> fleetSha_{random_.Hex(64), random_.Hex(64), random_.Hex(64),
                                                 random_.Hex(64), random_.Hex(64)};
    std::array<std::string, kNetworks> networkSha_{
        random_.Hex(64), random_.Hex(64), random_.Hex(64), random_.Hex(64), random_.Hex(64)};
    std::set<IdentKey> keysSet_;
    int64_t timeMs_ = 1704067200000;  // 2024-01-01 00:00 UTC
};

// Adds `count` records of the maker to the SQLite register in `file` (which the store has
// created) in one transaction, with the store's own insert statement. Throws runtime_error with
// SQLite's message.
inline void FillSqlite(const std::string& file, RecordMaker& maker, int count) {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    auto fail = [&](const char* what) {
        std::string why = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_finalize(insert);
        sqlite3_close(db);
        throw std::runtime_error(file + ": " + why);
    };
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail("open");
    // The connection's own synchronous setting, as the store's: the fill is on disk when it
    // returns, so that no later write pays for flushing it.
    // A page cache that holds the indexes while they grow.
    if (sqlite3_exec(db, "PRAGMA cache_size = -524288", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("cache_size");
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) fail("BEGIN");
    if (sqlite3_prepare_v2(db, reg::sql::kInsert, -1, &insert, nullptr) != SQLITE_OK)
        fail("prepare");
    for (int i = 0; i < count; ++i) {
        const reg::Record r = reg::ToStored(maker.Next());
        int c = 1;
        reg::ForEachColumn(r, [&](const reg::RecordColumn&, const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>)
                sqlite3_bind_text(insert, c++, value.data(), static_cast<int>(value.size()),
                                  SQLITE_TRANSIENT);
            else if constexpr (std::is_same_v<T, std::optional<int>>)
                value ? sqlite3_bind_int64(insert, c++, *value) : sqlite3_bind_null(insert, c++);
            else
                sqlite3_bind_int64(insert, c++, static_cast<int64_t>(value));
        });
        if (sqlite3_step(insert) != SQLITE_DONE) fail("insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    insert = nullptr;
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail("COMMIT");
    sqlite3_close(db);
}

}  // namespace vtr::bench
