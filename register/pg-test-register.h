#pragma once
// What the PostgreSQL tests use to look at the server beside the store: a connection of the
// test's own, and the store contract's register in a schema of its own on the test server (the
// Unix socket's on Linux, the TLS one under wine), dropped again at the end.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

#include "register/store-contract.h"
#include "register/store.h"

namespace vtr::reg {

// A connection of the test's own, to look at and change what the store left on the server.
class PgTestConn {
  public:
    explicit PgTestConn(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
    }
    ~PgTestConn() { PQfinish(conn_); }
    PgTestConn(const PgTestConn&) = delete;
    PgTestConn& operator=(const PgTestConn&) = delete;

    bool Ok() const { return PQstatus(conn_) == CONNECTION_OK; }
    std::string Error() const { return PQerrorMessage(conn_); }
    // Whether the connection is encrypted (libpq's own answer, not the URL's wish).
    bool Tls() const { return PQsslInUse(conn_) == 1; }
    std::string Ident(const std::string& name) const {
        char* q = PQescapeIdentifier(conn_, name.c_str(), name.size());
        std::string s = q ? q : "";
        PQfreemem(q);
        return s;
    }
    // The first column of the first row, or "" when there is none; a failed statement fails
    // the test.
    std::string Query(const std::string& sql) {
        PGresult* r = PQexec(conn_, sql.c_str());
        const ExecStatusType s = PQresultStatus(r);
        EXPECT_TRUE(s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) << sql << ": " << Why(r);
        std::string v = (s == PGRES_TUPLES_OK && PQntuples(r) > 0) ? PQgetvalue(r, 0, 0) : "";
        PQclear(r);
        return v;
    }
    // The SQLSTATE and message of a statement expected to fail; "" when it ran.
    std::string Refusal(const std::string& sql) {
        PGresult* r = PQexec(conn_, sql.c_str());
        const ExecStatusType s = PQresultStatus(r);
        std::string why;
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
            const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
            why = std::string(state ? state : "?????") + " " + Why(r);
        }
        PQclear(r);
        return why;
    }
    // Every row's first column; a failed statement fails the test.
    std::vector<std::string> Column(const std::string& sql) {
        PGresult* r = PQexec(conn_, sql.c_str());
        EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << sql << ": " << Why(r);
        std::vector<std::string> out;
        for (int row = 0; PQresultStatus(r) == PGRES_TUPLES_OK && row < PQntuples(r); ++row)
            out.emplace_back(PQgetvalue(r, row, 0));
        PQclear(r);
        return out;
    }

  private:
    std::string Why(const PGresult* r) const {
        const char* m = r ? PQresultErrorMessage(r) : "";
        return *m ? m : PQerrorMessage(conn_);
    }
    PGconn* conn_;
};

// The store contract's register: the server at `base` (a URL that takes "&options=..."), in
// the schema `schema` made for it; `tls`: the test's own connection must be encrypted too.
class PgSchemaRegister : public TestRegister {
  public:
    PgSchemaRegister(const std::string& base, const std::string& schema, bool tls = false)
        : schema_(schema) {
        EXPECT_FALSE(base.empty()) << "no URL of the PostgreSQL test server (run through ctest)";
        admin_ = std::make_unique<PgTestConn>(base);
        EXPECT_TRUE(admin_->Ok()) << admin_->Error();
        if (tls) {
            EXPECT_TRUE(admin_->Tls()) << "the test's own connection is not encrypted";
        }
        admin_->Query("DROP SCHEMA IF EXISTS " + admin_->Ident(schema_) + " CASCADE");
        admin_->Query("CREATE SCHEMA " + admin_->Ident(schema_));
        url_ = base + "&options=-csearch_path%3D" + schema_;
        inside_ = std::make_unique<PgTestConn>(url_);
        EXPECT_TRUE(inside_->Ok()) << inside_->Error();
    }
    ~PgSchemaRegister() override {
        inside_.reset();
        if (admin_->Ok())
            admin_->Query("DROP SCHEMA IF EXISTS " + admin_->Ident(schema_) + " CASCADE");
    }
    std::unique_ptr<Store> Open() override { return OpenPostgres(url_); }
    void Execute(const std::string& sql) override { inside_->Query(sql); }
    std::string Query(const std::string& sql) override { return inside_->Query(sql); }
    std::string Refusal(const std::string& sql) override { return inside_->Refusal(sql); }

  private:
    std::unique_ptr<PgTestConn> admin_;
    std::unique_ptr<PgTestConn> inside_;  // with the register's schema as its search path
    std::string schema_, url_;
};

}  // namespace vtr::reg
