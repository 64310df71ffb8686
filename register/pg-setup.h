#pragma once
// Setting a PostgreSQL register up as its administrator (--register-setup): the schema created
// or brought up to date by the store itself, the benches' role made when it is missing (LOGIN,
// no password: the administrator gives it one with libpq's tools), and that role granted what a
// bench needs and nothing more (schema.h says what): SELECT on the tables, INSERT on records
// and USAGE of its row key's sequence, INSERT, UPDATE and DELETE on claims, EXECUTE of the
// stand-in's function, USAGE of the schema and CONNECT to the database; what it was granted
// beyond that on the register's own objects is revoked, and so is PUBLIC's CREATE on the
// register's schema where the administrator owns it. Each thing done is one line of the
// answer; a second run finds everything done and changes nothing.
#include <string>
#include <vector>

namespace vtr::reg {

constexpr const char* kDefaultBenchRole = "vtr_bench";

// What was done, one line a thing ("created table records", "granted SELECT, INSERT on table
// records to vtr_bench", "schema already at version 4"). StoreError (naming the server, never a
// password) when it cannot be done, among others for a URL that holds a password: the
// administrator's comes from the password file or PGPASSWORD.
std::vector<std::string> SetUpPostgres(const std::string& url, const std::string& benchRole);

}  // namespace vtr::reg
