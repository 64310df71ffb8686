#include "fleet/interrogation.h"

#include "link/reply-fields.h"
#include "serialcheck/check-bits.h"
#include "text/format.h"

namespace vtr::fleet {

RadioIdentity PortableIdentity(const std::string& reply, const RadioIdentity& previous) {
    RadioIdentity id = previous;
    id.version.clear();
    // An "F" here keeps the previous serial.
    if (link::ReplyText(reply, 5, 1) != "F")
        id.serial = frame::ZeroPadSingle(static_cast<double>(link::ReplyHex(reply, 5, 6)), 6);
    return id;
}

RadioIdentity MobileIdentity(const std::string& reply, const RadioIdentity&) {
    RadioIdentity id;
    id.version = link::ReplyText(reply, 2, 4);
    id.serial = link::ReplyText(reply, 254, 6);
    // A blank stands in when the reply holds no version text.
    char first = id.version.empty() ? ' ' : id.version[0];
    id.checkByte =
        serialcheck::CheckBits(serialcheck::ManufacturerCode(first), serialcheck::kModelCode,
                               serialcheck::SerialDigits(id.serial));
    return id;
}

}  // namespace vtr::fleet
