// The plans SQLite makes for the register's look-ups (look-up-plans.h): each reaches records
// and claims through its indexes, never by reading the table.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "register/look-up-plans.h"
#include "register/store.h"
#include "tests/scenario/harness.h"

namespace vtr::reg {
namespace {

// The plan's lines, one a step, as EXPLAIN QUERY PLAN gives them.
std::vector<std::string> PlanOf(sqlite3* db, const std::string& statement) {
    sqlite3_stmt* s = nullptr;
    const std::string explain = "EXPLAIN QUERY PLAN " + statement;
    EXPECT_EQ(sqlite3_prepare_v2(db, explain.c_str(), -1, &s, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db) << "\n"
        << statement;
    std::vector<std::string> lines;
    // A statement that did not prepare leaves s null: the loop is skipped and the caller gets no
    // lines. Column 3 holds the step's text.
    while (s && sqlite3_step(s) == SQLITE_ROW)
        lines.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
    sqlite3_finalize(s);
    return lines;
}

// True for a step over records or claims themselves. The name must end at a space or the line's
// end: in "SEARCH records USING INDEX x (a=?)" it ends at 14, a space, while "SCAN records_x" does
// not count.
bool ReadsTable(const std::string& line) {
    for (const char* table : {"records", "claims"}) {
        const std::string name = table;
        for (const char* step : {"SCAN ", "SEARCH "}) {
            const size_t at = line.find(step + name);
            if (at == std::string::npos) continue;
            const size_t end = at + std::string(step).size() + name.size();
            if (end == line.size() || line[end] == ' ') return true;
        }
    }
    return false;
}

TEST(SqlitePlans, EveryLookUpUsesItsIndexes) {
    vtr::test::TempDir dir;
    const std::string file = dir.Path() + "/register.db";
    OpenSqlite(file);  // the schema, as the store makes it
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file fails here instead of becoming an empty database.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    for (const LookUpPlan& p : LookUpPlans()) {
        const std::vector<std::string> plan = PlanOf(db, sql::Dialect(p.statement, "BINARY"));
        std::string shown;
        for (const std::string& line : plan) shown += "\n  " + line;
        SCOPED_TRACE(std::string(p.what) + ":" + shown);
        // An empty plan would pass the loop below with nothing checked.
        ASSERT_FALSE(plan.empty());
        for (const std::string& line : plan) {
            // Other steps, such as a sort in a temporary B-tree, name no table and are passed
            // over.
            if (!ReadsTable(line)) continue;
            if (p.newestByRowKey) {
                // The whole line must match, so a scan through an index fails too.
                EXPECT_EQ(line, "SCAN records") << "from the newest by row key";
                continue;
            }
            EXPECT_EQ(line.find("SCAN "), std::string::npos) << line;
            bool indexed = false;
            // The space after the name keeps an index from matching a longer name that starts the
            // same; "COVERING INDEX" matches as well.
            for (const std::string& index : p.sqliteIndexes)
                indexed = indexed || line.find("INDEX " + index + " ") != std::string::npos;
            EXPECT_TRUE(indexed) << line;
        }
    }
    sqlite3_close(db);
}

}  // namespace
}  // namespace vtr::reg
