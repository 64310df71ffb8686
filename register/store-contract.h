#pragma once
// The behaviour every register backend shares, as one parameterised test suite
// (store-contract_test.cpp). A backend's own test file instantiates it with a StoreBackend:
//   INSTANTIATE_TEST_SUITE_P(Sqlite, StoreContract, testing::Values(SqliteBackend()),
//                            [](const auto& info) { return info.param.name; });
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "register/store.h"

namespace vtr::reg {

// One empty register made for one test, gone with it; Open gives a connection to it (called
// more than once for two connections to the one register). Execute and Query reach the tables
// past the store, as another program would (Query: the first column of the first row, "" when
// there is none); a failing statement fails the test. Refusal runs one that should fail.
class TestRegister {
  public:
    virtual ~TestRegister() = default;
    virtual std::unique_ptr<Store> Open() = 0;
    virtual void Execute(const std::string& sql) = 0;
    virtual std::string Query(const std::string& sql) = 0;
    // Why a statement the test expects to fail was refused; "" when it ran.
    virtual std::string Refusal(const std::string& sql) = 0;
};

// A holder as a run of `bench1` makes it in the tests and as the look-ups show it: kHeld.
inline IdentHolder Held(const std::string& serial, int64_t sinceMs,
                        const std::string& bench = "bench1") {
    return IdentHolder{serial, sinceMs, bench, IdentHolder::Kind::kHeld};
}

struct StoreBackend {
    std::string name;
    std::function<std::unique_ptr<TestRegister>()> make;
    std::string rowKey;  // the records table's row key type, for a register made by hand
};

inline void PrintTo(const StoreBackend& backend, std::ostream* out) {
    *out << backend.name;
}

// A claim's answer in a failure message.
inline void PrintTo(const ClaimAnswer& a, std::ostream* out) {
    *out << (a.claimed ? "claimed" : "not claimed");
    if (a.holder)
        *out << ", held by " << a.holder->serial << " since " << a.holder->sinceMs
             << (a.holder->kind == IdentHolder::Kind::kUnknown ? " (unknown)" : "") << " at "
             << a.holder->bench;
    if (a.rival)
        *out << ", claimed by " << a.rival->claimId << " (" << a.rival->serial << " at "
             << a.rival->bench << ", " << a.rival->timeMs << ")";
}

inline void PrintTo(const FreeIdent& f, std::ostream* out) {
    if (f.ident)
        *out << "ident " << *f.ident;
    else
        *out << "none";
    *out << ", " << f.skipped << " skipped";
}

class StoreContract : public testing::TestWithParam<StoreBackend> {
  protected:
    void SetUp() override {
        reg_ = GetParam().make();
        store_ = reg_->Open();
    }
    std::unique_ptr<TestRegister> reg_;
    std::unique_ptr<Store> store_;
};

}  // namespace vtr::reg
