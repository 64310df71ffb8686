/*
 * Cuts fields out of a reply by position; the hexadecimal reader works on the text that cut
 * returns.
 */
#include "link/reply-fields.h"

namespace vtr::link {

std::string ReplyText(const std::string& reply, size_t pos, size_t length) {
    if (pos < 1 || pos > reply.size()) return "";
    return reply.substr(pos - 1, length);
}

long ReplyHex(const std::string& reply, size_t pos, size_t length) {
    long value = 0;
    for (char c : ReplyText(reply, pos, length)) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            break;
        // For "C8x", C gives 12, 8 makes it 200, and x ends the loop.
        value = value * 16 + d;
    }
    return value;
}

}  // namespace vtr::link
