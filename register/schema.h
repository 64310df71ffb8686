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
// Version 3 adds:
//   records(b_sent, read_network_name, read_prefix, read_ident, late); indexes on (serial, id),
//   (network_name, prefix, ident, id) and (read_network_name, read_prefix, read_ident, id) in
//   place of those on time; payloads, backup and verify kept as hex of their bytes, the texts
//   that come from the screen or the radio as the UTF-8 of their code page 437 bytes
// Version 4 adds the guard of history: records are append-only, for every role the owner
// included. A trigger refuses each UPDATE and DELETE of a record but one: a row whose result is
// "unfinished" (the stand-in an expired claim left for its run) may be replaced by the row of
// the same UUID, since it is no history but the place kept for the run's own record (kInsert's
// ON CONFLICT DO UPDATE ... WHERE result = 'unfinished'). A deliberate clean-up drops the
// trigger first (the README says how). Beside it, the indexes the look-ups by prefix/ident, by
// the start of a UUID and of the claims that ran out use (kIndexesOf4).
//   On PostgreSQL the benches write as a role of their own that has no UPDATE on records at
//   all, and ON CONFLICT DO UPDATE needs that privilege even when no conflict comes. So a
//   record goes in there by kInsertNew (ON CONFLICT DO NOTHING, INSERT alone), and where its
//   UUID was there already, by kReplaceStandIn: records_replace_stand_in(records), a function
//   that runs with its owner's rights (SECURITY DEFINER, its search_path fixed to the register's
//   schema and pg_temp last, EXECUTE revoked from PUBLIC) and replaces only a row whose result
//   is "unfinished". The administrator's grants to the bench role (--register-setup) are no
//   part of the schema: SELECT everywhere, INSERT on records and USAGE of its row key's
//   sequence, INSERT, UPDATE and DELETE on claims, EXECUTE of that function; no DDL.
// An older register is brought up to kSchemaVersion on opening, in the transaction that reads
// its version (kUpgradeTo2, kUpgradeTo3 and the recoding, kIndexesOf4 and the guard,
// kAppendOnlySqlite or kAppendOnlyPostgres, then kUpdateVersion): the recoding of version 3 runs
// before the trigger exists. A program meeting a version above kSchemaVersion refuses the register
// rather than guess. A PostgreSQL role that may not make or upgrade the schema leaves it as it is
// (see pg-store.cpp).
//
// Besides the row key, one word differs between the two: %BYTEWISE% is the collation that
// compares text byte for byte ("BINARY" on SQLite, "C" on PostgreSQL, whose databases sort by
// the locale's rules), for the ranges of UUIDs; Dialect() puts in a store's own.
//
// The records' columns, the type of each and the version that added it are the table of
// record-columns.h; the statements that name them are made from it (statement-text.h).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "register/statement-text.h"

namespace vtr::reg::sql {

constexpr int kSchemaVersion = 4;

constexpr const char* kVersionTable =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
constexpr const char* kReadVersion = "SELECT MAX(version) FROM schema_version";
constexpr const char* kSetVersion = "INSERT INTO schema_version (version) VALUES ($1)";
constexpr const char* kUpdateVersion = "UPDATE schema_version SET version = $1";

// %ID% is the row key: "INTEGER PRIMARY KEY" (SQLite), "BIGSERIAL PRIMARY KEY" (PostgreSQL).
// The row key orders records written within the same millisecond.
constexpr const char* kRecordsTable =
    text::kStatement<"CREATE TABLE records ( id %ID%,%DEFINED_IN_1%)">.c_str();
constexpr const char* kIndexes[] = {
    "CREATE INDEX records_time ON records (time_ms, id)",
    "CREATE INDEX records_serial ON records (serial, time_ms, id)",
    "CREATE INDEX records_ident ON records (network_name, prefix, ident, time_ms, id)",
};

// Every statement below names the record's columns in the order of the table
// (record-columns.h), %COLUMNS%; the insert binds them as $1, $2, ... in that order.
constexpr int kColumnCount = static_cast<int>(kRecordColumnCount);

// A record whose UUID is there already adds nothing, unless what is there is the stand-in an
// expired claim left for its run (result "unfinished"): the run's own record then takes its place.
constexpr const char* kInsert =
    text::kStatement<"INSERT INTO records (%COLUMNS%) VALUES (%VALUES%) ON CONFLICT (uuid) DO"
                     " UPDATE SET %UPDATES% WHERE records.result = 'unfinished'">.c_str();
// Newest first: by the register's own order, never by a bench's clock.
constexpr const char* kNewest =
    text::kStatement<"SELECT %COLUMNS% FROM records ORDER BY id DESC LIMIT $1">.c_str();
constexpr const char* kBySerial =
    text::kStatement<"SELECT %COLUMNS% FROM records WHERE serial = $1 ORDER BY id DESC">.c_str();
constexpr const char* kByIdent =
    text::kStatement<"SELECT %COLUMNS% FROM records WHERE prefix = $1 AND ident = $2"
                     " ORDER BY id DESC">.c_str();

// The records whose UUID begins with $1 (character for character: no pattern), newest first,
// at most $3; none for an empty $1. $2 is the first text above every one that begins with $1
// (PrefixEnd, uuid-range.h), so that only that range of the UUIDs' index is read; a prefix that
// has none (it is all U+10FFFF) is looked up from $1 on (kByUuidFrom, at most $2). The few rows
// of the range are sorted by row key once read (id + 0): a walk of the row key from the newest,
// looking for them, would read the table.
constexpr const char* kByUuidPrefix =
    text::kStatement<"SELECT %COLUMNS% FROM records WHERE $1 <> '' AND"
                     " uuid COLLATE %BYTEWISE% >= $1 AND uuid COLLATE %BYTEWISE% < $2 AND"
                     " substr(uuid, 1, length($1)) = $1 ORDER BY id + 0 DESC LIMIT $3">.c_str();
constexpr const char* kByUuidFrom =
    text::kStatement<"SELECT %COLUMNS% FROM records WHERE $1 <> '' AND"
                     " uuid COLLATE %BYTEWISE% >= $1 AND"
                     " substr(uuid, 1, length($1)) = $1 ORDER BY id + 0 DESC LIMIT $2">.c_str();
// Every record, oldest first, read as it goes (the export).
constexpr const char* kOldestFirst =
    text::kStatement<"SELECT %COLUMNS% FROM records ORDER BY id">.c_str();

// What the holder rule reads (holder-rule.h), newest first from before row $4, at most $5: the
// records whose B carried (network name $1, prefix $2, ident $3) or whose block was read to
// hold it; and those of one radio ($1), from before row $2, at most $3.
constexpr const char* kRowsOfIdent =
    text::kStatement<"SELECT id, %COLUMNS% FROM records WHERE ((network_name = $1 AND"
                     " prefix = $2 AND ident = $3) OR (read_network_name = $1 AND"
                     " read_prefix = $2 AND read_ident = $3)) AND id < $4"
                     " ORDER BY id DESC LIMIT $5">.c_str();
constexpr const char* kRowsOfRadio =
    text::kStatement<"SELECT id, %COLUMNS% FROM records WHERE serial = $1 AND id < $2"
                     " ORDER BY id DESC LIMIT $3">.c_str();
// "From the newest" for the two above.
constexpr int64_t kFromNewest = int64_t{1} << 62;

// Claims: a bench's hold on (network name, prefix, ident) while it sends a radio its B block.
// The unique key is what keeps two benches from holding one ident at the same moment: whatever
// they read before, only one row can be written for it. The claim's id is the UUID its run's
// record will have; the record's write ends it in the same transaction. A claim that ran out
// (made at or before $1) with no record of its run becomes that run's stand-in record, outcome
// unknown ("unfinished", B sent, late), which the run's own record replaces if it comes.
constexpr const char* kClaimsTable =
    "CREATE TABLE claims ("
    " claim_id TEXT NOT NULL,"
    " network_name TEXT NOT NULL, prefix INTEGER NOT NULL, ident INTEGER NOT NULL,"
    " serial TEXT NOT NULL, bench TEXT NOT NULL, time_ms BIGINT NOT NULL,"
    " UNIQUE (network_name, prefix, ident))";
constexpr const char* kClaimsIndex = "CREATE INDEX claims_claim_id ON claims (claim_id)";
// What version 2 adds to a version-1 register.
constexpr const char* kUpgradeTo2[] = {kClaimsTable, kClaimsIndex};

// What version 3 adds: the B-sent mark, what the block was read to hold, the late mark; the
// indexes ordered by row in place of those by time; the B-sent mark of the runs of version 2
// whose result says the radio accepted B. Byte fields and texts are then recoded row by row
// (stored-form.h).
static_assert(text::AddedIn(3) == 5, "version 3 added five columns; a new one is a new version");
constexpr const char* kUpgradeTo3[] = {
    text::kAddColumn<3, 0>.c_str(),
    text::kAddColumn<3, 1>.c_str(),
    text::kAddColumn<3, 2>.c_str(),
    text::kAddColumn<3, 3>.c_str(),
    text::kAddColumn<3, 4>.c_str(),
    "DROP INDEX records_time",
    "DROP INDEX records_serial",
    "DROP INDEX records_ident",
    "CREATE INDEX records_serial_id ON records (serial, id)",
    "CREATE INDEX records_ident_id ON records (network_name, prefix, ident, id)",
    "CREATE INDEX records_read_id ON records (read_network_name, read_prefix, read_ident, id)",
    "UPDATE records SET b_sent = 1 WHERE operation IN ('program', 'reprogram', 'restore') AND"
    " (result = 'ok' OR result = 'verify-differs' OR result = 'verify-no-reply' OR"
    " substr(result, 1, 2) = 'd-')",
};
// The fields recoded by the upgrade to version 3, a page of rows after row $1 at a time.
constexpr const char* kRecodeRows =
    "SELECT id, serial, radio_version, network_name, fleet_file, network_file, payloads, backup,"
    " verify, shown FROM records WHERE id > $1 ORDER BY id LIMIT 500";
constexpr const char* kRecodeRow =
    "UPDATE records SET serial = $1, radio_version = $2, network_name = $3, fleet_file = $4,"
    " network_file = $5, payloads = $6, backup = $7, verify = $8, shown = $9 WHERE id = $10";

// What version 4 adds: an index for the history of a prefix/ident in every network (kByIdent),
// one of the UUIDs compared byte for byte for the ranges of kByUuidPrefix (the unique index
// compares by the database's collation on PostgreSQL), and one of the claims by time for those
// that ran out.
constexpr const char* kIndexesOf4[] = {
    "CREATE INDEX records_prefix_ident_id ON records (prefix, ident, id)",
    "CREATE INDEX records_uuid_bytewise ON records (uuid COLLATE %BYTEWISE%)",
    "CREATE INDEX claims_time ON claims (time_ms)",
};

// `statement` with the store's own collation for %BYTEWISE%.
inline std::string Dialect(const char* statement, const char* bytewise) {
    std::string s = statement;
    static constexpr std::string_view kToken = "%BYTEWISE%";
    for (size_t at = s.find(kToken); at != std::string::npos; at = s.find(kToken, at))
        s.replace(at, kToken.size(), bytewise);
    return s;
}

// What version 4 adds (see above): the look-ups' indexes, then the guard, SQLite's or
// PostgreSQL's. A new register is given the same.
constexpr const char* kAppendOnlySqlite[] = {
    "CREATE TRIGGER records_append_only_update BEFORE UPDATE ON records"
    " WHEN NOT (OLD.result = 'unfinished' AND NEW.uuid = OLD.uuid AND NEW.id = OLD.id)"
    " BEGIN SELECT RAISE(ABORT, 'records are append-only: a record is never changed'); END",
    "CREATE TRIGGER records_append_only_delete BEFORE DELETE ON records"
    " BEGIN SELECT RAISE(ABORT, 'records are append-only: a record is never deleted'); END",
};
// The function that replaces a stand-in takes a row of the records' own type, so a version
// that adds a column to records makes it again (CREATE OR REPLACE) in its upgrade.
constexpr const char* kAppendOnlyPostgres[] = {
    "CREATE FUNCTION records_append_only() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN"
    " IF TG_OP = 'UPDATE' AND OLD.result = 'unfinished' AND NEW.uuid = OLD.uuid AND"
    " NEW.id = OLD.id THEN RETURN NEW; END IF;"
    " RAISE EXCEPTION 'records are append-only: % of a record refused', TG_OP; END $f$",
    "CREATE TRIGGER records_append_only BEFORE UPDATE OR DELETE ON records FOR EACH ROW"
    " EXECUTE FUNCTION records_append_only()",
    text::kStatement<"CREATE FUNCTION records_replace_stand_in(r records) RETURNS void"
                     " LANGUAGE sql SECURITY DEFINER AS $f$ UPDATE records SET %UPDATES_FROM_R%"
                     " WHERE uuid = r.uuid AND result = 'unfinished' $f$">.c_str(),
    // Its names are looked up in the register's schema alone, never first in a caller's
    // temporary one.
    "DO $do$ BEGIN EXECUTE format('ALTER FUNCTION records_replace_stand_in(records)"
    " SET search_path = %I, pg_temp', current_schema()); END $do$",
    "REVOKE EXECUTE ON FUNCTION records_replace_stand_in(records) FROM PUBLIC",
};
// A record as a role without UPDATE on records writes it (PostgreSQL from version 4): added
// when its UUID is new; else the stand-in there, if it is one, replaced by the function.
constexpr const char* kInsertNew =
    text::kStatement<"INSERT INTO records (%COLUMNS%) VALUES (%VALUES%) ON CONFLICT (uuid) DO"
                     " NOTHING">.c_str();
constexpr const char* kReplaceStandIn =
    text::kStatement<"SELECT records_replace_stand_in(ROW(NULL, %VALUES%)::records)">.c_str();
// Whether the record of UUID $1 is a stand-in (for a schema before version 4).
constexpr const char* kIsStandIn =
    "SELECT count(*) FROM records WHERE uuid = $1 AND result = 'unfinished'";

// The claim on (network name $1, prefix $2, ident $3), if any.
constexpr const char* kClaimOf =
    "SELECT claim_id, serial, bench, time_ms FROM claims"
    " WHERE network_name = $1 AND prefix = $2 AND ident = $3";
constexpr const char* kExpiredToRecords =
    text::kStatement<"INSERT INTO records (%COLUMNS%) SELECT claim_id, time_ms, bench, '', '',"
                     " '', '', 'program', serial, '', prefix, ident, network_name, '', '', '',"
                     " '', '', '', '', 'unfinished', '', 1, '', NULL, NULL, 1"
                     " FROM claims WHERE time_ms <= $1 ON CONFLICT (uuid) DO NOTHING">.c_str();
constexpr const char* kDropExpiredClaims = "DELETE FROM claims WHERE time_ms <= $1";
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

}  // namespace vtr::reg::sql
