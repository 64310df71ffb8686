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
// A program meeting a version above kSchemaVersion refuses the register rather than guess.
namespace vtr::reg::sql {

constexpr int kSchemaVersion = 1;

constexpr const char* kVersionTable =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
constexpr const char* kReadVersion = "SELECT MAX(version) FROM schema_version";
constexpr const char* kSetVersion = "INSERT INTO schema_version (version) VALUES ($1)";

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

// A programming run whose B block the radio accepted (see BAccepted in store.h).
#define VTR_REG_B_ACCEPTED                                                              \
    "operation = 'program' AND (result IN ('ok', 'verify-differs', 'verify-no-reply') " \
    "OR substr(result, 1, 2) = 'd-')"

// The newest accepted run that set (network name, prefix, ident) in a radio of known serial.
constexpr const char* kLastSetter =
    "SELECT serial FROM records WHERE network_name = $1 AND prefix = $2 AND ident = $3 AND "
    "serial <> '' AND " VTR_REG_B_ACCEPTED " ORDER BY time_ms DESC, id DESC LIMIT 1";
// That radio's accepted runs, newest first: it holds the ident while the newest ones still
// set it, and since the oldest of that unbroken run.
constexpr const char* kSerialRuns =
    "SELECT network_name, prefix, ident, time_ms FROM records WHERE serial = $1 AND "
    "" VTR_REG_B_ACCEPTED " ORDER BY time_ms DESC, id DESC";

#undef VTR_REG_B_ACCEPTED
#undef VTR_REG_COLUMNS

}  // namespace vtr::reg::sql
