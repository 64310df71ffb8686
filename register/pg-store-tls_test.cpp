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

// A connection of the test's own; a statement that fails fails the test.
class Conn {
  public:
    explicit Conn(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        EXPECT_EQ(PQstatus(conn_), CONNECTION_OK) << PQerrorMessage(conn_);
    }
    ~Conn() { PQfinish(conn_); }
    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;

    bool Ok() const { return PQstatus(conn_) == CONNECTION_OK; }
    // Whether the connection is encrypted (libpq's own answer, not the URL's wish).
    bool Tls() const { return PQsslInUse(conn_) == 1; }
    std::string Query(const std::string& sql) {
        std::string why;
        std::string v = Run(sql, why);
        EXPECT_EQ(why, "") << sql;
        return v;
    }
    std::string Refusal(const std::string& sql) {
        std::string why;
        Run(sql, why);
        return why;
    }

  private:
    std::string Run(const std::string& sql, std::string& why) {
        PGresult* r = PQexec(conn_, sql.c_str());
        const ExecStatusType s = PQresultStatus(r);
        const bool ran = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
        why = ran ? "" : PQresultErrorMessage(r);
        if (!ran && why.empty()) why = PQerrorMessage(conn_);
        std::string v = s == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
        PQclear(r);
        return v;
    }
    PGconn* conn_;
};

// A schema name of this process alone: the Linux suite and this one may share a server.
std::string RunName() {
    static const std::string name = [] {
        std::random_device rd;
        return "tls_contract_" + std::to_string(rd() % 1'000'000'000u);
    }();
    return name;
}

class PgTlsRegister : public TestRegister {
  public:
    PgTlsRegister() {
        static int made = 0;
        const std::string base = TlsUrl();
        EXPECT_FALSE(base.empty())
            << "no TLS URL of the PostgreSQL test server: $VTR_PG_TLS_URL_FILE unset or empty";
        admin_ = std::make_unique<Conn>(base);
        EXPECT_TRUE(admin_->Tls()) << "the test's own connection is not encrypted";
        schema_ = RunName() + "_" + std::to_string(++made);
        admin_->Query("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
        admin_->Query("CREATE SCHEMA " + schema_);
        url_ = base + "&options=-csearch_path%3D" + schema_;
        inside_ = std::make_unique<Conn>(url_);
    }
    ~PgTlsRegister() override {
        inside_.reset();
        if (admin_->Ok()) admin_->Query("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    }
    std::unique_ptr<Store> Open() override { return OpenPostgres(url_); }
    void Execute(const std::string& sql) override { inside_->Query(sql); }
    std::string Query(const std::string& sql) override { return inside_->Query(sql); }
    std::string Refusal(const std::string& sql) override { return inside_->Refusal(sql); }

  private:
    std::unique_ptr<Conn> admin_;
    std::unique_ptr<Conn> inside_;  // with the register's schema as its search path
    std::string schema_, url_;
};

INSTANTIATE_TEST_SUITE_P(PostgresTls, StoreContract,
                         testing::Values(StoreBackend{
                             "PostgresTls", [] { return std::make_unique<PgTlsRegister>(); },
                             "BIGSERIAL PRIMARY KEY"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vtr::reg
