#pragma once
// The register's schema and statements, written so that the same text serves SQLite and
// PostgreSQL: standard types, $1-style parameters (SQLite takes them as named parameters, bound
// by index in order of first appearance), no SQL built from values. Only the row key differs
// between the two (kRecordsTable takes it), and each backend adds its own transaction start.
//
// Version 1:
//   schema_version(version)              one row: the schema this file or server holds
//   records(id, uuid UNIQUE, time_ms, bench, program, version, port, device, operation,
//           serial, radio_version, prefix, ident, network_name, fleet_file, fleet_sha256,
//           network_file, network_sha256, payloads, backup, verify, result, shown)
//   indexes on time, on (serial, time) and on (network_name, prefix, ident, time)
// Version 2 adds:
//   claims(claim_id, network_name, prefix, ident, serial, bench, time_ms),
//          UNIQUE (network_name, prefix, ident), and an index on claim_id
// A version-1 register is brought to version 2 on opening, in the transaction that reads its
// version (kUpgradeTo2, then kUpdateVersion). A program meeting a version above kSchemaVersion
// refuses the register rather than guess.
namespace vtr::reg::sql {

constexpr int kSchemaVersion = 2;

constexpr const char* kVersionTable =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
constexpr const char* kReadVersion = "SELECT MAX(version) FROM schema_version";
constexpr const char* kSetVersion = "INSERT INTO schema_version (version) VALUES ($1)";
constexpr const char* kUpdateVersion = "UPDATE schema_version SET version = $1";

// %ID% is the row key: "INTEGER PRIMARY KEY" (SQLite), "BIGSERIAL PRIMARY KEY" (PostgreSQL).
// The row key orders records written within the same millisecond.
constexpr const char* kRecordsTable =
    "CREATE TABLE records ("
    " id %ID%,"
    " uuid TEXT NOT NULL UNIQUE,"
    " time_ms BIGINT NOT NULL,"
    " bench TEXT NOT NULL, program TEXT NOT NULL, version TEXT NOT NULL,"
    " port TEXT NOT NULL, device TEXT NOT NULL, operation TEXT NOT NULL,"
    " serial TEXT NOT NULL, radio_version TEXT NOT NULL,"
    " prefix INTEGER, ident INTEGER, network_name TEXT NOT NULL,"
    " fleet_file TEXT NOT NULL, fleet_sha256 TEXT NOT NULL,"
    " network_file TEXT NOT NULL, network_sha256 TEXT NOT NULL,"
    " payloads TEXT NOT NULL, backup TEXT NOT NULL, verify TEXT NOT NULL,"
    " result TEXT NOT NULL, shown TEXT NOT NULL)";
constexpr const char* kIndexes[] = {
    "CREATE INDEX records_time ON records (time_ms, id)",
    "CREATE INDEX records_serial ON records (serial, time_ms, id)",
    "CREATE INDEX records_ident ON records (network_name, prefix, ident, time_ms, id)",
};

// The record's fields in this order in every statement below ($1 ... $22 on insert).
#define VTR_REG_COLUMNS                                                                        \
    "uuid, time_ms, bench, program, version, port, device, operation, serial, radio_version, " \
    "prefix, ident, network_name, fleet_file, fleet_sha256, network_file, network_sha256, "    \
    "payloads, backup, verify, result, shown"

constexpr const char* kInsert =
    "INSERT INTO records (" VTR_REG_COLUMNS
    ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, "
    "$19, $20, $21, $22) ON CONFLICT (uuid) DO NOTHING";
constexpr const char* kNewest =
    "SELECT " VTR_REG_COLUMNS " FROM records ORDER BY time_ms DESC, id DESC LIMIT $1";
constexpr const char* kBySerial =
    "SELECT " VTR_REG_COLUMNS " FROM records WHERE serial = $1 ORDER BY time_ms DESC, id DESC";
constexpr const char* kByIdent =
    "SELECT " VTR_REG_COLUMNS
    " FROM records WHERE prefix = $1 AND ident = $2 ORDER BY time_ms DESC, id DESC";

// The records whose UUID begins with $1 (character for character: no pattern), newest first,
// at most $2; none for an empty $1.
constexpr const char* kByUuidPrefix =
    "SELECT " VTR_REG_COLUMNS
    " FROM records WHERE $1 <> '' AND substr(uuid, 1, length($1)) = $1"
    " ORDER BY time_ms DESC, id DESC LIMIT $2";

// A programming run whose B block the radio accepted (see BAccepted in store.h). Comparisons,
// not an IN list: SQLite builds an IN list's table anew at each run of a subquery, which costs
// more than the rest of the holder's statement.
#define VTR_REG_B_ACCEPTED                                                     \
    "operation = 'program' AND (result = 'ok' OR result = 'verify-differs' OR" \
    " result = 'verify-no-reply' OR substr(result, 1, 2) = 'd-')"

// The radio that holds (network name $1, prefix $2, ident $3), as one scalar expression (NULL
// when none): the serial of the newest accepted run that set it in a radio of known serial, as
// long as that radio's newest accepted run set it too. Each step walks an index (records_ident,
// then records_serial) from the newest record and stops at the first accepted run.
#define VTR_REG_HOLDER_SERIAL                                                              \
    "(SELECT s.serial FROM (SELECT serial FROM records WHERE network_name = $1 AND"        \
    " prefix = $2 AND ident = $3 AND serial <> '' AND " VTR_REG_B_ACCEPTED                 \
    " ORDER BY time_ms DESC, id DESC LIMIT 1) s"                                           \
    " WHERE (SELECT n.network_name = $1 AND n.prefix = $2 AND n.ident = $3 FROM records n" \
    " WHERE n.serial = s.serial AND " VTR_REG_B_ACCEPTED                                   \
    " ORDER BY n.time_ms DESC, n.id DESC LIMIT 1))"

// The holder of (network name $1, prefix $2, ident $3) and since when: its serial and the time
// of the oldest run of the unbroken series of its accepted runs that set it; no row when no
// radio holds it. The series begins after the radio's newest accepted run that set anything
// else (`last_other`, in the order of time, then row key; a run without prefix or ident is
// something else too), or with its oldest accepted run when there is none. Both are found on
// the index on (serial, time_ms, id), the first walking back from the newest run and the second
// forward from `last_other`, so that the rows read are about those of the series, not the
// radio's whole history.
constexpr const char* kHolder =
    "WITH holder AS (SELECT " VTR_REG_HOLDER_SERIAL
    " AS serial),"
    " last_other AS (SELECT time_ms, id FROM records"
    " WHERE serial = (SELECT serial FROM holder) AND " VTR_REG_B_ACCEPTED
    " AND (network_name <> $1 OR prefix IS NULL OR prefix <> $2 OR ident IS NULL OR"
    " ident <> $3)"
    " ORDER BY time_ms DESC, id DESC LIMIT 1)"
    " SELECT h.serial, CASE WHEN EXISTS (SELECT 1 FROM last_other)"
    " THEN (SELECT f.time_ms FROM records f WHERE f.serial = h.serial AND " VTR_REG_B_ACCEPTED
    " AND f.time_ms >= (SELECT time_ms FROM last_other)"
    " AND (f.time_ms > (SELECT time_ms FROM last_other) OR f.id > (SELECT id FROM last_other))"
    " ORDER BY f.time_ms, f.id LIMIT 1)"
    " ELSE (SELECT f.time_ms FROM records f WHERE f.serial = h.serial AND " VTR_REG_B_ACCEPTED
    " ORDER BY f.time_ms, f.id LIMIT 1) END"
    " FROM holder h WHERE h.serial IS NOT NULL";

// Claims: a bench's hold on (network name, prefix, ident) while it sends a radio its B block.
// The unique key is what keeps two benches from holding one ident at the same moment: whatever
// they read before, only one row can be written for it.
constexpr const char* kClaimsTable =
    "CREATE TABLE claims ("
    " claim_id TEXT NOT NULL,"
    " network_name TEXT NOT NULL, prefix INTEGER NOT NULL, ident INTEGER NOT NULL,"
    " serial TEXT NOT NULL, bench TEXT NOT NULL, time_ms BIGINT NOT NULL,"
    " UNIQUE (network_name, prefix, ident))";
constexpr const char* kClaimsIndex = "CREATE INDEX claims_claim_id ON claims (claim_id)";
// What version 2 adds to a version-1 register.
constexpr const char* kUpgradeTo2[] = {kClaimsTable, kClaimsIndex};

// The claim on (network name $1, prefix $2, ident $3), if any.
constexpr const char* kClaimOf =
    "SELECT claim_id, serial, bench, time_ms FROM claims"
    " WHERE network_name = $1 AND prefix = $2 AND ident = $3";
// An expired claim ($4: the time at or before which a claim has expired) is cleaned when met.
constexpr const char* kDropExpiredClaim =
    "DELETE FROM claims WHERE network_name = $1 AND prefix = $2 AND ident = $3 AND time_ms <= $4";
// Writes claim $1 for ($2, $3, $4) by radio $5 at bench $6 at time $7. Where the key has a row
// already, it is taken over only when it is the same claimant's or expired ($8, as above): a
// claimant that lost the race to the key since it looked changes nothing, and learns so by
// the count of rows written.
constexpr const char* kClaimInsert =
    "INSERT INTO claims (claim_id, network_name, prefix, ident, serial, bench, time_ms)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (network_name, prefix, ident) DO UPDATE"
    " SET claim_id = excluded.claim_id, serial = excluded.serial, bench = excluded.bench,"
    " time_ms = excluded.time_ms"
    " WHERE claims.claim_id = excluded.claim_id OR claims.time_ms <= $8";
// The same, taking over whatever claim the key has (the operator chose to program anyway).
constexpr const char* kClaimForce =
    "INSERT INTO claims (claim_id, network_name, prefix, ident, serial, bench, time_ms)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (network_name, prefix, ident) DO UPDATE"
    " SET claim_id = excluded.claim_id, serial = excluded.serial, bench = excluded.bench,"
    " time_ms = excluded.time_ms";
constexpr const char* kClaimEnd = "DELETE FROM claims WHERE claim_id = $1";

// One ident's state for the search of a free one, in one statement: the serial of the radio
// that holds (network name $1, prefix $2, ident $3), as kHolder finds it (NULL when none), and
// the number of live claims on it by claimants other than $4 (live: made after $5).
constexpr const char* kIdentTaken =
    "SELECT " VTR_REG_HOLDER_SERIAL
    ","
    " (SELECT count(*) FROM claims WHERE network_name = $1 AND prefix = $2 AND ident = $3 AND"
    " claim_id <> $4 AND time_ms > $5)";

#undef VTR_REG_HOLDER_SERIAL
#undef VTR_REG_B_ACCEPTED
#undef VTR_REG_COLUMNS

}  // namespace vtr::reg::sql
