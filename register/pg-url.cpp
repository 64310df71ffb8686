/*
 * Turns what is known of a PostgreSQL connection into text fit for a message: where the server is,
 * why it failed, and with the passwords masked. SecretsOf gathers the passwords of a connection
 * string, and its list is meant for Clean, which blanks them out of a text. The cleaned text can
 * then go to ConnectFailure, which picks a short reason by ConnectReason and wraps both in a
 * StoreError. DescribeUrl lets libpq split the string and hands the parts to Describe, while
 * ClassifyState maps the SQLSTATE of a failed statement through a table. No state is kept between
 * calls.
 */
#include "register/pg-url.h"

#include <libpq-fe.h>

#include <charconv>
#include <memory>

namespace vtr::reg {
namespace {

// Lets a unique_ptr own libpq's option array, so that it is freed on every way out of the
// functions that parse.
struct OptionsFree {
    void operator()(PQconninfoOption* o) const { PQconninfoFree(o); }
};
using Options = std::unique_ptr<PQconninfoOption, OptionsFree>;

}  // namespace

// Searches by hand first, then asks libpq, and puts both results in one list. The same value may
// stand in it several times; it is not deduplicated.
std::vector<std::string> SecretsOf(const std::string& url) {
    std::vector<std::string> secrets;
    auto decode = [](std::string_view s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            int v = 0;
            // Both characters after the percent sign must be hex digits, or the sign is kept as
            // written: "p%40x" gives "p@x", while "%zz" or a trailing "%4" stays unchanged.
            if (s[i] == '%' && i + 2 < s.size() &&
                std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16).ptr ==
                    s.data() + i + 3) {
                out += static_cast<char>(v);
                i += 2;
            } else {
                out += s[i];
            }
        }
        return out;
    };
    auto add = [&](std::string_view s) {
        // An empty secret must never enter the list: Clean would find it at every position and go
        // on inserting stars without end. Decoding a non-empty value yields at least one
        // character, so this one test covers both entries.
        if (s.empty()) return;
        secrets.emplace_back(s);
        secrets.push_back(decode(s));
    };
    const std::string_view u = url;
    if (const size_t scheme = u.find("://"); scheme != std::string_view::npos) {
        const std::string_view rest = u.substr(scheme + 3);
        const std::string_view authority = rest.substr(0, rest.find_first_of("/?"));
        // The last @ ends the user part, so an unescaped one inside the password stays with it:
        // "u:p@ss@host" gives "p@ss". The first colon then parts user from password, which may
        // itself hold colons.
        if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
            const std::string_view userinfo = authority.substr(0, at);
            if (const size_t colon = userinfo.find(':'); colon != std::string_view::npos)
                add(userinfo.substr(colon + 1));
        }
    }
    // password=... and sslpassword=... in a query string or a key=value list.
    for (const std::string_view key : {"password", "sslpassword"}) {
        // Looking for "password" also hits the tail of "sslpassword". A hit with no equals sign
        // after it, blanks allowed, is passed over.
        for (size_t at = u.find(key); at != std::string_view::npos; at = u.find(key, at + 1)) {
            size_t v = at + key.size();
            while (v < u.size() && u[v] == ' ') ++v;
            if (v >= u.size() || u[v] != '=') continue;
            ++v;
            while (v < u.size() && u[v] == ' ') ++v;
            std::string_view value = u.substr(v);
            if (!value.empty() && value[0] == '\'') {
                // For 'abc' the closing quote is at 4, so three characters are taken from 1. With
                // no closing quote the count is huge and substr stops at the end of the string.
                value = value.substr(1, value.find('\'', 1) - 1);
            } else {
                value = value.substr(0, value.find_first_of("& "));
            }
            add(value);
        }
    }
    Options parsed(PQconninfoParse(url.c_str(), nullptr));
    // The array ends at an entry with a null keyword. The pointer itself is null when libpq could
    // not parse the string, and then the hand search alone has filled the list.
    for (const PQconninfoOption* o = parsed.get(); o && o->keyword; ++o) {
        if (o->val && (std::string_view(o->keyword) == "password" ||
                       std::string_view(o->keyword) == "sslpassword"))
            add(o->val);
    }
    return secrets;
}

// Secrets are masked before white space is folded, since a secret holding two blanks in a row
// would no longer match afterwards.
std::string Clean(std::string text, const std::vector<std::string>& secrets) {
    for (const std::string& s : secrets) {
        // The search resumes behind the three stars just written, so a secret that is itself a
        // star cannot match its own mask forever.
        for (size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 3))
            text.replace(at, s.size(), "***");
    }
    std::string out;
    for (const char c : text) {
        const bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        if (space) {
            // A blank is written only after a non-blank, which drops leading white space and folds
            // runs; the loop below removes the one that may be left at the end.
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// With db "shop", port "5432" and the rest empty this gives "PostgreSQL database shop on the local
// socket:5432".
std::string Describe(const std::string& db, const std::string& host, const std::string& port,
                     const std::string& user) {
    std::string where = "PostgreSQL";
    if (!db.empty()) where += " database " + db;
    where += " on " + (host.empty() ? std::string("the local socket") : host);
    if (!port.empty()) where += ":" + port;
    if (!user.empty()) where += " as " + user;
    return where;
}

std::string DescribeUrl(const std::string& url) {
    // PQconninfoParse fills in only what the string itself sets, no defaults or environment, so a
    // part left out there is left out of the description too.
    Options parsed(PQconninfoParse(url.c_str(), nullptr));
    if (!parsed) return "PostgreSQL server (URL not readable)";
    std::string db, host, port, user;
    for (const PQconninfoOption* o = parsed.get(); o->keyword; ++o) {
        if (!o->val) continue;
        const std::string_view k = o->keyword;
        if (k == "dbname") db = o->val;
        if (k == "host") host = o->val;
        // The numeric address only stands in for a missing host name; a name already found is
        // kept, and one found later overwrites the address.
        if (k == "hostaddr" && host.empty()) host = o->val;
        if (k == "port") port = o->val;
        if (k == "user") user = o->val;
    }
    return Describe(db, host, port, user);
}

Classified ClassifyState(std::string_view state) {
    using Kind = StoreError::Kind;
    struct Row {
        std::string_view state;  // a whole code, or a class of two characters
        Classified is;
    };
    // The first matching row wins, so a whole code must stand above its class: 53100 gives "server
    // disk full", and 53200 falls through to the row "53". The class 57 has no row of its own, so
    // an unlisted 57 code ends as "statement refused".
    static constexpr Row kRows[] = {
        {"55P03", {Kind::kBusy, "locked by another bench"}},
        {"57014", {Kind::kBusy, "server too slow to answer"}},
        {"40001", {Kind::kBusy, "in conflict with other benches"}},
        {"40P01", {Kind::kBusy, "in conflict with other benches"}},
        {"57P01", {Kind::kUnreachable, "server shutting down"}},
        {"57P02", {Kind::kUnreachable, "server shutting down"}},
        {"57P03", {Kind::kUnreachable, "server starting up"}},
        {"08", {Kind::kUnreachable, "connection lost"}},
        {"42501", {Kind::kFailed, "permission denied"}},
        {"42P01", {Kind::kFailed, "no schema"}},
        {"25006", {Kind::kFailed, "server is read-only"}},
        {"53100", {Kind::kFailed, "server disk full"}},
        {"53", {Kind::kFailed, "server out of resources"}},
        {"XX001", {Kind::kFailed, "database damaged"}},
        {"XX002", {Kind::kFailed, "database damaged"}},
    };
    for (const Row& row : kRows)
        if (state == row.state || (row.state.size() == 2 && state.substr(0, 2) == row.state))
            return row.is;
    return {Kind::kFailed, "statement refused"};
}

const char* ConnectReason(std::string_view message) {
    struct Row {
        std::string_view says;
        const char* reason;
    };
    // Order matters here as well, as the search is for plain substrings: the general
    // "certificate", "SSL" and "authentication failed" must come after the longer phrases whose
    // messages may contain them.
    static constexpr Row kRows[] = {
        // libpq's and OpenSSL's words for TLS, in the few words of a workshop.
        {"certificate verify failed", "TLS: certificate not trusted"},
        {"does not match host name", "TLS: name not in certificate"},
        {"root certificate file", "TLS: CA file not readable"},
        {"server does not support SSL", "TLS: server has no TLS"},
        // A login the server refuses names the encryption it came with ("..., SSL
        // encryption"): not a TLS failure.
        {"password authentication failed", "password refused"},
        {"no password supplied", "password needed"},
        {"authentication failed", "login refused"},
        {"no pg_hba.conf entry", "login refused"},
        {"certificate", "TLS: certificate refused"},
        {"SSL", "TLS failed"},
        {"database \"", "no such database"},
        {"role \"", "no such user"},
        {"too many", "server full"},
        {"remaining connection slots", "server full"},
        {"starting up", "server starting up"},
        {"shutting down", "server shutting down"},
        {"could not translate host name", "server name unknown"},
    };
    for (const Row& row : kRows)
        if (message.find(row.says) != std::string_view::npos) return row.reason;
    return "server does not answer";
}

// `head` must bring its own separator, as the reason is appended directly. With head "db: " and
// why "FATAL: too many connections" the text is "db: server full (FATAL: too many connections)".
// The kind is the same whatever the reason, even for a refused password.
StoreError ConnectFailure(const std::string& head, const std::string& why) {
    const char* reason = ConnectReason(why);
    return StoreError(head + reason + " (" + why + ")", StoreError::Kind::kUnreachable, reason);
}

}  // namespace vtr::reg
