#include "link/reply-fields.h"

#include "text/hex-digits.h"
#include "wire/reply-form.h"

namespace vtr::link {

std::string ReplyText(const std::string& reply, size_t pos, size_t length) {
    if (pos < 1 || pos > reply.size()) return "";
    return reply.substr(pos - 1, length);
}

long ReplyHex(const std::string& reply, size_t pos, size_t length) {
    return frame::ReadHex(ReplyText(reply, pos, length), frame::BadHexDigit::kEndsNumber);
}

}  // namespace vtr::link

namespace vtr::link {

std::optional<reg::IdentKey> BlockIdent(std::string_view block) {
    constexpr size_t kDigits = 254;
    if (block.size() != kDigits || block.find_first_not_of("0123456789ABCDEF") != block.npos)
        return std::nullopt;
    auto number = [block](size_t at, size_t digits) {
        return static_cast<int>(std::stol(std::string(block.substr(at, digits)), nullptr, 16));
    };
    // The prefix and the ident lead the block; the network name follows the identities,
    // directory, bounds and numbers, at digits 227-242.
    constexpr size_t kNameAt = 226;
    std::string name;
    for (size_t i = 0; i < 8; ++i) name += static_cast<char>(number(kNameAt + 2 * i, 2));
    return reg::IdentKey{name, number(0, 2), number(2, 4)};
}

std::optional<reg::IdentKey> ImageIdent(const std::string& reply) {
    // A well-formed image has hex digits wherever these are read; the unformatted reply of 5
    // characters holds no block.
    constexpr size_t kImageLength = 260;
    if (reply.size() != kImageLength || frame::FormOf('A', reply) != frame::ReplyForm::kWellFormed)
        return std::nullopt;
    constexpr size_t kNamePos = 232;
    std::string name;
    for (size_t i = 0; i < 8; ++i) name += static_cast<char>(ReplyHex(reply, kNamePos + 2 * i, 2));
    return reg::IdentKey{name, static_cast<int>(ReplyHex(reply, 6, 2)),
                         static_cast<int>(ReplyHex(reply, 8, 4))};
}

void NoteBlockRead(reg::Record& record, const std::string& reply) {
    const std::optional<reg::IdentKey> key = ImageIdent(reply);
    if (!key) return;
    record.readNetworkName = key->networkName;
    record.readPrefix = key->prefix;
    record.readIdent = key->ident;
}

}  // namespace vtr::link
