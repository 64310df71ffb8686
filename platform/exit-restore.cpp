/*
 * Holds one restore function and runs it from an exit hook and a terminate handler. RestoreOnExit
 * arms both and EndRestoreOnExit disarms them; the calls must alternate, or the saved old handler
 * would be this file's own.
 */
#include "platform/exit-restore.h"

#include <cstdlib>
#include <exception>

namespace vtr::platform {

namespace {

void (*gRestore)() = nullptr;
std::terminate_handler gOldTerminate = nullptr;

}  // namespace

void RestoreOnExit(void (*restore)()) {
    static bool atExitInstalled = false;
    if (!atExitInstalled) {
        atExitInstalled = true;
        // An exit hook cannot be taken back, so it is installed once and does nothing while
        // gRestore is null.
        std::atexit([] {
            if (gRestore) gRestore();
        });
    }
    gRestore = restore;
    gOldTerminate = std::set_terminate([] {
        if (gRestore) {
            // An exception from the restore is swallowed so that the old handler still gets its
            // turn.
            try {
                gRestore();
            } catch (...) {
            }
        }
        if (gOldTerminate) gOldTerminate();
        std::abort();
    });
}

void EndRestoreOnExit() {
    gRestore = nullptr;
    std::set_terminate(gOldTerminate);
}

}  // namespace vtr::platform
