// The register for a build without the PostgreSQL client (the Windows build): a register that
// site.cfg names as a server cannot be opened, and says why. The URL is not repeated, so that a
// password in it is never shown.
#include "register/pg-setup.h"
#include "register/store.h"

namespace vtr::reg {

std::unique_ptr<Store> OpenPostgres(const std::string&) {
    throw StoreError(
        "PostgreSQL server: this build has no PostgreSQL client; name a register file");
}

std::vector<std::string> SetUpPostgres(const std::string&, const std::string&) {
    throw StoreError("PostgreSQL server: this build has no PostgreSQL client to set it up with");
}

}  // namespace vtr::reg
