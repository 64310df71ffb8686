// --register-setup on a PostgreSQL server: see pg-setup.h. The schema is the store's own work
// (OpenPostgres creates or upgrades it); what it made is read from the catalogue before and
// after, so that each object is told by its name. The role and its grants are made here, in
// one transaction, each value a parameter; the role's, the schema's and the database's names,
// which a statement of privileges takes as identifiers, go through libpq's quoting.
#include "register/pg-setup.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "register/pg-url.h"
#include "register/schema.h"
#include "register/store.h"

namespace vtr::reg {
namespace {

// A connection of the set-up's own: statements with text parameters, answers as text.
class Session {
  public:
    Session(const std::string& url, const std::vector<std::string>& secrets)
        : secrets_(secrets), where_(DescribeUrl(url)) {
        const char* keys[] = {"connect_timeout", "client_encoding", "dbname", nullptr};
        const char* values[] = {"5", "UTF8", url.c_str(), nullptr};
        conn_ = PQconnectdbParams(keys, values, 1);
        if (!conn_) throw StoreError(where_ + ": out of memory");
        if (PQstatus(conn_) != CONNECTION_OK) {
            // The constructor ends here, so the destructor will not finish the connection.
            const std::string why = Clean(PQerrorMessage(conn_), secrets_);
            PQfinish(conn_);
            throw ConnectFailure(where_ + ": cannot connect: ", why);
        }
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        where_ = Describe(PQdb(conn_), PQhost(conn_), PQport(conn_), PQuser(conn_));
    }
    ~Session() { PQfinish(conn_); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Every row's columns.
    std::vector<std::vector<std::string>> Rows(const std::string& sql,
                                               const std::vector<std::string>& params = {}) {
        std::vector<const char*> values;
        for (const std::string& p : params) values.push_back(p.c_str());
        PGresult* r = PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr,
                                   values.data(), nullptr, nullptr, 0);
        const ExecStatusType s = PQresultStatus(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
            const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
            const std::string why = Clean(primary ? primary : PQerrorMessage(conn_), secrets_);
            PQclear(r);
            throw StoreError(where_ + ": setting the register up: " + why);
        }
        std::vector<std::vector<std::string>> out;
        for (int row = 0; row < PQntuples(r); ++row) {
            std::vector<std::string> columns;
            for (int c = 0; c < PQnfields(r); ++c) columns.push_back(PQgetvalue(r, row, c));
            out.push_back(std::move(columns));
        }
        PQclear(r);
        return out;
    }
    // The first column of the first row ("" when there is none).
    std::string One(const std::string& sql, const std::vector<std::string>& params = {}) {
        const auto rows = Rows(sql, params);
        return rows.empty() || rows[0].empty() ? "" : rows[0][0];
    }
    void Run(const std::string& sql) { Rows(sql); }

    // A name as an identifier in a statement.
    std::string Ident(const std::string& name) const {
        char* quoted = PQescapeIdentifier(conn_, name.c_str(), name.size());
        if (!quoted) throw StoreError(where_ + ": the name '" + name + "' cannot be quoted");
        std::string out = quoted;
        PQfreemem(quoted);
        return out;
    }
    std::string User() const { return PQuser(conn_); }
    const std::string& Where() const { return where_; }

  private:
    std::vector<std::string> secrets_;
    std::string where_;
    PGconn* conn_ = nullptr;
};

// The register's objects in its schema, each as "table records", "index records_serial_id",
// "function records_replace_stand_in", "trigger records_append_only", in that order of kinds.
std::vector<std::string> Objects(Session& s) {
    const auto rows = s.Rows(
        "SELECT k || ' ' || n FROM ("
        " SELECT CASE c.relkind WHEN 'r' THEN 'table' WHEN 'S' THEN 'sequence' ELSE 'index' END"
        " AS k, c.relname AS n, CASE c.relkind WHEN 'r' THEN 1 WHEN 'S' THEN 2 ELSE 3 END AS o"
        " FROM pg_class c WHERE c.relnamespace = to_regnamespace(current_schema())"
        " AND c.relkind IN ('r', 'S', 'i')"
        " UNION ALL SELECT 'function', p.proname, 4 FROM pg_proc p"
        " WHERE p.pronamespace = to_regnamespace(current_schema())"
        " UNION ALL SELECT 'trigger', t.tgname, 5 FROM pg_trigger t JOIN pg_class c"
        " ON c.oid = t.tgrelid WHERE c.relnamespace = to_regnamespace(current_schema())"
        " AND NOT t.tgisinternal) s ORDER BY o, n");
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row[0]);
    return out;
}

int VersionOf(Session& s) {
    if (s.One("SELECT to_regclass('schema_version') IS NOT NULL") != "t") return 0;
    const std::string v = s.One(sql::kReadVersion);
    return v.empty() ? 0 : std::stoi(v);
}

// The schema, by the store; the lines of what it made or dropped, and of its version.
void SetUpSchema(Session& s, const std::string& url, std::vector<std::string>& lines) {
    const std::vector<std::string> before = Objects(s);
    const int from = VersionOf(s);
    {
        std::unique_ptr<Store> store = OpenPostgres(url);
        if (const std::string advice = store->SchemaAdvice(); !advice.empty())
            throw StoreError(advice);
    }
    const std::vector<std::string> after = Objects(s);
    for (const std::string& o : after)
        if (std::find(before.begin(), before.end(), o) == before.end())
            lines.push_back("created " + o);
    for (const std::string& o : before)
        if (std::find(after.begin(), after.end(), o) == after.end())
            lines.push_back("dropped " + o);
    const std::string now = std::to_string(VersionOf(s));
    if (from == 0)
        lines.push_back("created schema version " + now);
    else if (std::to_string(from) != now)
        lines.push_back("upgraded schema version " + std::to_string(from) + " to " + now);
    else
        lines.push_back("schema already at version " + now);
}

// One object the bench role is granted on: the keyword of GRANT, its name in statements and in
// the lines, the function that asks whether a role has a privilege on it, and the privileges.
struct Grantable {
    std::string kind;  // "TABLE", "SEQUENCE", "FUNCTION", "SCHEMA", "DATABASE"
    std::string sqlName;
    std::string shownName;
    std::string has;      // "has_table_privilege"
    std::string catalog;  // where its ACL is: "pg_class", "pg_namespace" or "" (not revoked)
    std::vector<std::string> privileges;
};

std::string Joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
    return out;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void GrantBenchRole(Session& s, const std::string& role, std::vector<std::string>& lines) {
    const std::string schema = s.One("SELECT current_schema()");
    const std::string database = s.One("SELECT current_database()");
    const std::vector<Grantable> objects = {
        {"DATABASE", s.Ident(database), database, "has_database_privilege", "", {"CONNECT"}},
        {"SCHEMA", s.Ident(schema), schema, "has_schema_privilege", "pg_namespace", {"USAGE"}},
        {"TABLE",
         "schema_version",
         "schema_version",
         "has_table_privilege",
         "pg_class",
         {"SELECT"}},
        {"TABLE", "records", "records", "has_table_privilege", "pg_class", {"SELECT", "INSERT"}},
        {"SEQUENCE",
         "records_id_seq",
         "records_id_seq",
         "has_sequence_privilege",
         "pg_class",
         {"USAGE"}},
        {"TABLE",
         "claims",
         "claims",
         "has_table_privilege",
         "pg_class",
         {"SELECT", "INSERT", "UPDATE", "DELETE"}},
        {"FUNCTION",
         "records_replace_stand_in(records)",
         "records_replace_stand_in",
         "has_function_privilege",
         "",
         {"EXECUTE"}},
    };
    const std::string quotedRole = s.Ident(role);
    for (const Grantable& o : objects) {
        // What the role may do already, by a grant of its own, to PUBLIC or to a role it is in.
        std::vector<std::string> missing;
        for (const std::string& p : o.privileges)
            if (s.One("SELECT " + o.has + "($1, $2, $3)",
                      {role, o.kind == "SCHEMA" || o.kind == "DATABASE" ? o.shownName : o.sqlName,
                       p}) != "t")
                missing.push_back(p);
        if (!missing.empty()) {
            s.Run("GRANT " + Joined(missing) + " ON " + o.kind + " " + o.sqlName + " TO " +
                  quotedRole);
            lines.push_back("granted " + Joined(missing) + " on " + Lower(o.kind) + " " +
                            o.shownName + " to " + role);
        }
        if (o.catalog.empty()) continue;
        // What was granted to the role itself beyond that.
        const std::string acl = o.catalog == "pg_class"
                                    ? "SELECT relacl FROM pg_class WHERE oid = to_regclass($2)"
                                    : "SELECT nspacl FROM pg_namespace WHERE nspname = $2";
        std::vector<std::string> extra;
        for (const auto& row :
             s.Rows("SELECT DISTINCT a.privilege_type FROM aclexplode((" + acl +
                        ")) a JOIN pg_roles r ON r.oid = a.grantee WHERE r.rolname = $1"
                        " ORDER BY 1",
                    {role, o.kind == "SCHEMA" ? o.shownName : o.sqlName}))
            if (std::find(o.privileges.begin(), o.privileges.end(), row[0]) == o.privileges.end())
                extra.push_back(row[0]);
        if (!extra.empty()) {
            s.Run("REVOKE " + Joined(extra) + " ON " + o.kind + " " + o.sqlName + " FROM " +
                  quotedRole);
            lines.push_back("revoked " + Joined(extra) + " on " + Lower(o.kind) + " " +
                            o.shownName + " from " + role);
        }
    }
    // Nobody else makes objects in the register's schema: PUBLIC's CREATE there goes, where
    // the administrator owns the schema (PostgreSQL 15 gives PUBLIC none on a new database).
    if (s.One("SELECT has_schema_privilege('public', $1, 'CREATE')", {schema}) == "t") {
        if (s.One("SELECT pg_has_role(nspowner, 'USAGE') FROM pg_namespace WHERE nspname = $1",
                  {schema}) == "t") {
            s.Run("REVOKE CREATE ON SCHEMA " + s.Ident(schema) + " FROM PUBLIC");
            lines.push_back("revoked CREATE on schema " + schema + " from PUBLIC");
        } else {
            lines.push_back("PUBLIC may create objects in schema " + schema + ", which " +
                            s.User() + " does not own: its owner revokes that");
        }
    }
}

void MakeBenchRole(Session& s, const std::string& role, std::vector<std::string>& lines) {
    const auto rows = s.Rows(
        "SELECT rolsuper, rolname = current_user, pg_has_role(rolname, current_user, 'MEMBER')"
        " FROM pg_roles WHERE rolname = $1",
        {role});
    if (rows.empty()) {
        s.Run("CREATE ROLE " + s.Ident(role) + " LOGIN");
        lines.push_back("created role " + role +
                        " (LOGIN, no password: give it one with \\password " + role + " in psql)");
        return;
    }
    if (rows[0][0] == "t" || rows[0][1] == "t" || rows[0][2] == "t")
        throw StoreError(s.Where() + ": role " + role + " is " +
                         (rows[0][0] == "t"   ? std::string("a superuser")
                          : rows[0][1] == "t" ? "the administrator itself"
                                              : "a member of the administrator's role") +
                         ": the benches' role must have a bench's rights alone");
}

}  // namespace

std::vector<std::string> SetUpPostgres(const std::string& url, const std::string& benchRole) {
    const std::vector<std::string> secrets = SecretsOf(url);
    if (!secrets.empty())
        throw StoreError(DescribeUrl(url) +
                         ": the URL holds a password, which the process list would show: give "
                         "it in the password file (~/.pgpass) or PGPASSWORD");
    if (benchRole.empty() || benchRole.size() > 63)
        throw StoreError("the bench role's name must have 1 to 63 characters");
    Session s(url, secrets);
    if (s.One("SELECT current_schema()").empty())
        throw StoreError(s.Where() +
                         ": no schema of the search path exists to set the register up in");
    std::vector<std::string> lines;
    SetUpSchema(s, url, lines);
    s.Run("BEGIN");
    try {
        MakeBenchRole(s, benchRole, lines);
        GrantBenchRole(s, benchRole, lines);
        s.Run("COMMIT");
    } catch (...) {
        try {
            s.Run("ROLLBACK");
        } catch (const StoreError&) {
        }
        throw;
    }
    return lines;
}

}  // namespace vtr::reg
