// The names of the kinds of path, alike on every system but for what it calls a FIFO.
#include "platform/path-kind.h"

#include "platform/system-parts.h"

namespace vtr::platform {

std::string PathKindName(PathKind kind) {
    switch (kind) {
        case PathKind::kMissing:
            return "missing";
        case PathKind::kRegular:
            return "a regular file";
        case PathKind::kDirectory:
            return "a directory";
        case PathKind::kFifo:
            return kFifoKindName;
        case PathKind::kSocket:
            return "a socket";
        case PathKind::kDevice:
            return "a device";
        case PathKind::kOther:
            break;
    }
    return "not a regular file";
}

}  // namespace vtr::platform
