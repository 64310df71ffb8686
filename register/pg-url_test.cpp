// The PostgreSQL server as messages name it, without a server: the description of each form of
// connection string, its secrets hidden from whatever a message echoes, and the words a failure
// is told by.
#include "register/pg-url.h"

#include <gtest/gtest.h>

namespace vtr::reg {
namespace {

TEST(PgUrl, NamesTheServerAndHidesEverySecret) {
    struct Case {
        std::string url;
        std::string described;
    };
    const std::vector<Case> cases = {
        {"postgresql://vtr:secret@db.example:5433/reg",
         "PostgreSQL database reg on db.example:5433 as vtr"},
        {"postgresql://vtr:s%65cret@/reg?host=/run/pg",
         "PostgreSQL database reg on /run/pg as vtr"},
        {"postgresql:///reg?host=/tmp/s&user=vtr&password=secret",
         "PostgreSQL database reg on /tmp/s as vtr"},
        {"postgresql:///reg?sslpassword=secret", "PostgreSQL database reg on the local socket"},
        {"host=db dbname=reg user=vtr password=secret", "PostgreSQL database reg on db as vtr"},
        {"host=db dbname=reg password = 'secret' port=6000", "PostgreSQL database reg on db:6000"},
        {"hostaddr=127.0.0.1 dbname=reg password=secret", "PostgreSQL database reg on 127.0.0.1"},
        // Not parsed by libpq, which echoes the string in its message.
        {"postgresql://vtr:secret@[::1/reg", "PostgreSQL server (URL not readable)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(DescribeUrl(c.url), c.described);
        // libpq's message echoes the string it could not use.
        const std::string told = Clean("invalid URI \"" + c.url + "\"\n", SecretsOf(c.url));
        EXPECT_EQ(told.find("secret"), std::string::npos) << told;
        EXPECT_EQ(told.find("s%65cret"), std::string::npos) << told;
        EXPECT_EQ(told.find('\n'), std::string::npos) << told;
    }
}

TEST(PgUrl, AFailureIsToldByItsStateOrMessage) {
    using Kind = StoreError::Kind;
    struct State {
        std::string_view state;
        Kind kind;
        std::string_view reason;
    };
    for (const State& s : std::vector<State>{{"55P03", Kind::kBusy, "locked by another bench"},
                                             {"08006", Kind::kUnreachable, "connection lost"},
                                             {"53200", Kind::kFailed, "server out of resources"},
                                             {"53100", Kind::kFailed, "server disk full"},
                                             {"23505", Kind::kFailed, "statement refused"}}) {
        SCOPED_TRACE(s.state);
        const Classified is = ClassifyState(s.state);
        EXPECT_EQ(is.kind, s.kind);
        EXPECT_EQ(is.reason, s.reason);
    }
    struct Said {
        std::string_view message;
        std::string_view reason;
    };
    for (const Said& s : std::vector<Said>{
             {"SSL error: certificate verify failed", "TLS: certificate not trusted"},
             {"server certificate for \"localhost\" (and 1 other name) does not match host name "
              "\"db.invalid\"",
              "TLS: name not in certificate"},
             {"could not read root certificate file \"/x/ca.crt\": No such file or directory",
              "TLS: CA file not readable"},
             {"server does not support SSL, but SSL was required", "TLS: server has no TLS"},
             {"FATAL:  password authentication failed for user \"vtr\"", "password refused"},
             {"FATAL:  no pg_hba.conf entry for host \"127.0.0.1\", user \"vtr_bench\", "
              "database \"workshop\", SSL encryption",
              "login refused"},
             {"FATAL:  remaining connection slots are reserved for non-replication superuser "
              "connections",
              "server full"},
             {"connection refused", "server does not answer"}}) {
        SCOPED_TRACE(s.message);
        EXPECT_EQ(ConnectReason(s.message), s.reason);
    }
}

}  // namespace
}  // namespace vtr::reg
