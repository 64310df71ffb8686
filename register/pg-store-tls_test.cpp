// The behaviour every register backend shares, on the PostgreSQL test server reached as a bench
// on another machine reaches it: over TCP with TLS (sslmode=verify-full against the test run's
// authority) and the password from the password file, the whole URL in the file
// $VTR_PG_TLS_URL_FILE. The Windows build runs it under wine, where there is no Unix socket.
// Each case works in a schema of its own, made and dropped by the test's own connection as the
// database's owner.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "register/pg-test-register.h"
#include "register/store-contract.h"
#include "register/store.h"

namespace vtr::reg {
namespace {

std::string TlsUrl() {
    const char* file = std::getenv("VTR_PG_TLS_URL_FILE");
    if (!file) return {};
    std::ifstream in(file);
    std::string url;
    std::getline(in, url);
    return url;
}

// A schema name of this process alone: the Linux suite and this one may share a server.
std::string RunName() {
    static const std::string name = [] {
        std::random_device rd;
        return "tls_contract_" + std::to_string(rd() % 1'000'000'000u);
    }();
    return name;
}

std::unique_ptr<TestRegister> PgTlsRegister() {
    static int made = 0;
    return std::make_unique<PgSchemaRegister>(TlsUrl(), RunName() + "_" + std::to_string(++made),
                                              true);
}

INSTANTIATE_TEST_SUITE_P(PostgresTls, StoreContract,
                         testing::Values(StoreBackend{"PostgresTls", PgTlsRegister,
                                                      "BIGSERIAL PRIMARY KEY"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vtr::reg
