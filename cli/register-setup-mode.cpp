#include "cli/register-setup-mode.h"

#include <cctype>
#include <ostream>

#include "cli/mode-error.h"
#include "register/pg-setup.h"
#include "register/store.h"

namespace vtr::cli {

const char* const kRegisterSetupUsage =
    "  --register-setup URL [--bench-role NAME]\n"
    "             as the administrator of the PostgreSQL register at URL (no password in\n"
    "             it: ~/.pgpass or PGPASSWORD): create or upgrade its schema, create the\n"
    "             benches' role NAME (vtr_bench) without a password if missing, grant it\n"
    "             a bench's rights; one line a thing done, nothing done twice\n";

namespace {

constexpr const char* kMode = "--register-setup";
constexpr const char* kRole = "--bench-role";

bool IsPostgresUrl(const std::string& url) {
    auto starts = [&url](const std::string& head) {
        if (url.size() < head.size()) return false;
        for (size_t i = 0; i < head.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != head[i]) return false;
        return true;
    };
    return starts("postgresql://") || starts("postgres://");
}

}  // namespace

RegisterSetupArgs ParseRegisterSetupArgs(const std::vector<std::string>& args) {
    RegisterSetupArgs out{"", reg::kDefaultBenchRole};
    bool haveUrl = false, haveRole = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == kRole) {
            if (haveRole) throw ModeError{std::string(kRole) + " is given twice"};
            if (i + 1 == args.size() || args[i + 1].empty())
                throw ModeError{std::string(kRole) + " takes the name of a role"};
            out.benchRole = args[++i];
            haveRole = true;
        } else if (!haveUrl && args[i].rfind("--", 0) != 0) {
            out.url = args[i];
            haveUrl = true;
        } else {
            throw ModeError{std::string(kMode) + " takes a URL and " + kRole + " NAME, no '" +
                            args[i].substr(0, args[i].find("://")) + "'"};
        }
    }
    if (!haveUrl) throw ModeError{std::string(kMode) + " takes the register's postgresql:// URL"};
    return out;
}

void CheckRegisterSetupArgs(const std::vector<std::string>& args) {
    ParseRegisterSetupArgs(args);
}

int RunRegisterSetup(const AnswerContext& c) {
    const RegisterSetupArgs a = ParseRegisterSetupArgs(c.args);
    if (!IsPostgresUrl(a.url)) {
        // Not echoed: whatever it is, it may hold a password.
        c.err << c.program << ": " << kMode
              << " takes a postgresql:// URL, as site.cfg names a server; an SQLite register "
                 "needs no set-up: the programs make its file on first use\n";
        return kExitUsage;
    }
    try {
        for (const std::string& line : reg::SetUpPostgres(a.url, a.benchRole))
            c.out << line << "\n";
        c.out.flush();
        return kExitOk;
    } catch (const reg::StoreError& e) {
        c.err << c.program << ": the register is not set up: " << e.what() << "\n";
        return kExitUsage;
    }
}

}  // namespace vtr::cli
