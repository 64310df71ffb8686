#pragma once
// The register's look-ups and the indexes each must use, for the plan tests of both stores
// (sqlite-plan_test.cpp and pg-store_test.cpp): on a register of a million records a statement
// that reads the whole table takes most of a second, so every statement a bench or a look-up
// mode runs is asked for its plan, and that plan must reach records and claims through the
// named indexes only. The values are those a look-up would bind, in the order of the statement's
// parameters.
#include <string>
#include <vector>

#include "register/schema.h"

namespace vtr::reg {

struct LookUpPlan {
    const char* what;
    const char* statement;  // as schema.h has it (%BYTEWISE% still in it)
    std::vector<std::string> values;
    // The indexes the plan may use, by store; every table it reads is reached through one.
    std::vector<std::string> sqliteIndexes;
    std::vector<std::string> pgIndexes;
    // A walk of the records by row key that stops at the limit (the newest few): no index
    // but the row key's, and none is needed.
    bool newestByRowKey = false;
};

inline const std::vector<LookUpPlan>& LookUpPlans() {
    static const std::vector<LookUpPlan> kPlans = {
        {"--register: the newest", sql::kNewest, {"51"}, {}, {"records_pkey"}, true},
        {"--register-find SERIAL",
         sql::kBySerial,
         {"S17"},
         {"records_serial_id"},
         {"records_serial_id"}},
        {"--register-find PPP/IIII",
         sql::kByIdent,
         {"101", "17"},
         {"records_prefix_ident_id"},
         {"records_prefix_ident_id"}},
        {"--reprogram ID: a prefix of a UUID",
         sql::kByUuidPrefix,
         {"00000017-", "00000017.", "2"},
         {"records_uuid_bytewise", "sqlite_autoindex_records_1"},
         {"records_uuid_bytewise"}},
        {"--reprogram ID: a prefix with no end",
         sql::kByUuidFrom,
         {"\xf4\x8f\xbf\xbf", "2"},
         {"records_uuid_bytewise", "sqlite_autoindex_records_1"},
         {"records_uuid_bytewise"}},
        {"holder rule: the records of an ident",
         sql::kRowsOfIdent,
         {"NET1", "101", "17", "4611686018427387904", "64"},
         {"records_ident_id", "records_read_id"},
         {"records_ident_id", "records_read_id"}},
        {"holder rule: the records of a radio",
         sql::kRowsOfRadio,
         {"S17", "4611686018427387904", "64"},
         {"records_serial_id"},
         {"records_serial_id"}},
        {"claim rule: the claim on an ident",
         sql::kClaimOf,
         {"NET1", "101", "17"},
         {"sqlite_autoindex_claims_1"},
         {"claims_network_name_prefix_ident_key"}},
        {"claim rule: a claim ended",
         sql::kClaimEnd,
         {"c17"},
         {"claims_claim_id"},
         {"claims_claim_id"}},
        {"claim rule: claims that ran out, kept as records",
         sql::kExpiredToRecords,
         {"1000"},
         {"claims_time"},
         {"claims_time"}},
        {"claim rule: claims that ran out, dropped",
         sql::kDropExpiredClaims,
         {"1000"},
         {"claims_time"},
         {"claims_time"}},
    };
    return kPlans;
}

}  // namespace vtr::reg
