#pragma once
// A PostgreSQL register's server as the messages name it, and what they must never show. The
// site gives the server as a libpq connection string (a postgresql:// URL or key=value pairs);
// a message names the database, the host or socket, the port and the user, never a password,
// and whatever libpq says is cleaned of every secret the string carries before it is shown.
// Beside them, the few words a failure is told by: a statement's SQLSTATE, a connection's
// message. No server is needed for any of it; libpq parses the string.
#include <string>
#include <string_view>
#include <vector>

#include "register/store.h"

namespace vtr::reg {

// Every value the connection string carries that must never be shown: the password of the user
// part, the values of password= and sslpassword=, as written and percent-decoded. Found by hand
// as well as by libpq, because a string libpq cannot parse must not show its password either.
std::vector<std::string> SecretsOf(const std::string& url);

// A message on one line (runs of white space as one blank), each secret as "***".
std::string Clean(std::string text, const std::vector<std::string>& secrets);

// "PostgreSQL database D on HOST:PORT as USER", each part only when known; no host is "the
// local socket".
std::string Describe(const std::string& db, const std::string& host, const std::string& port,
                     const std::string& user);
// The same from the connection string; one libpq cannot parse is "PostgreSQL server (URL not
// readable)".
std::string DescribeUrl(const std::string& url);

// What kind of failure a refused statement is, and its few words for the screens, by its SQLSTATE
// (a whole code, else its class of two characters).
struct Classified {
    StoreError::Kind kind;
    const char* reason;
};
Classified ClassifyState(std::string_view state);

// The few words for a connection that could not be made, from libpq's message. The whole text
// of the failure leads with them, libpq's own words after.
const char* ConnectReason(std::string_view message);
// That failure: `head` (the server and what was being done), the few words, then libpq's
// cleaned message `why` in brackets; the server cannot be reached.
StoreError ConnectFailure(const std::string& head, const std::string& why);

}  // namespace vtr::reg
