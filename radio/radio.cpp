/*
 * Turns the raw bytes of a serial line into command frames and sends back a radio's replies, with
 * whatever faults are set. OnBytes collects a frame, which may span several calls, and passes it
 * to Reply. That either makes up a faulty reply or gets the real one through Answer and the
 * command table, then may alter, delay or split it. The frame being collected, the hang-up flag,
 * the noise seed and the alternate count last from one call to the next.
 */
#include "radio/radio.h"

#include "radio/commands.h"

namespace vtr::radio {

namespace {
// A frame longer than this is line noise: it is dropped, not kept growing.
constexpr size_t kMaxFrame = 4096;
constexpr double kSplitGap = 0.05;
}  // namespace

bool Faults::Has(const std::string& letters, char c) {
    return letters.find(c) != std::string::npos || letters.find('*') != std::string::npos;
}

Radio::Radio(RadioState state, int checksumStart)
    : state_(std::move(state)), checksumStart_(checksumStart & 0xFF) {}

void Radio::OnBytes(const std::vector<uint8_t>& bytes, platform::PeerLine& line) {
    for (uint8_t b : bytes) {
        if (b == kStx) {
            // A new STX drops whatever was collected, so STX B 1 STX L ETX yields just the L
            // frame.
            partial_ = std::string();
        } else if (!partial_) {
            continue;  // outside a frame
        } else if (b == kEtx) {
            Frame frame;
            // STX followed at once by ETX still makes a frame, with letter 0 and no payload.
            if (!partial_->empty()) {
                frame.letter = (*partial_)[0];
                frame.payload = partial_->substr(1);
            }
            partial_.reset();
            if (frameHistory > 0) {
                frames.push_back(frame);
                while (frames.size() > frameHistory) frames.pop_front();
            }
            Reply(frame, line);
        } else if (partial_->size() >= kMaxFrame) {
            // The rest of an overlong frame is then skipped up to the next STX.
            partial_.reset();
        } else {
            partial_->push_back(static_cast<char>(b));
        }
    }
}

std::optional<std::string> Radio::Answer(const Frame& frame) {
    if (const Command* c = FindCommand(frame.letter, state_.kind)) return c->run(*this, frame);
    return StatusReply('0');  // a command the radio does not know
}

char Radio::NoiseByte() {
    // The seed starts at a fixed value, so a new Radio repeats the same noise sequence; the
    // unsigned arithmetic wraps at 32 bits.
    noiseSeed_ = noiseSeed_ * 1103515245u + 12345u;
    return static_cast<char>(noiseSeed_ >> 16);
}

void Radio::Reply(const Frame& frame, platform::PeerLine& line) {
    const char letter = frame.letter;
    if (hungUp_ || Faults::Has(faults.silent, letter)) return;
    // The count moves only for letters in the set, and they share it: counts 0 and 2 are answered,
    // 1 and 3 are not.
    if (Faults::Has(faults.alternate, letter) && alternateCount_++ % 2 == 1) return;
    std::string reply;
    // A forced status or garbage reply bypasses Answer, so the command's handler does not run and
    // the radio's state stays as it was.
    if (const char* status = Faults::Find(faults.status, letter)) {
        reply = StatusReply(*status);
    } else if (const size_t* count = Faults::Find(faults.garbage, letter)) {
        reply.resize(*count);
        for (char& c : reply) c = NoiseByte();
        if (!reply.empty() && reply.back() == static_cast<char>(kEtx)) reply.back() = '\xFF';
    } else {
        std::optional<std::string> answer = Answer(frame);
        if (!answer) return;
        reply = std::move(*answer);
    }
    if (const size_t* extra = Faults::Find(faults.tooLong, letter);
        extra && !reply.empty() && reply.back() == static_cast<char>(kEtx)) {
        std::string digits(*extra, '0');
        for (char& c : digits) c = "0123456789ABCDEF"[static_cast<uint8_t>(NoiseByte()) % 16];
        reply.insert(reply.size() - 1, digits);
    }
    if (const size_t* count = Faults::Find(faults.noiseBefore, letter)) {
        std::string noise(*count, '\0');
        for (char& c : noise) {
            do c = NoiseByte();
            while (c == static_cast<char>(kStx) || c == static_cast<char>(kEtx));
        }
        reply.insert(0, noise);
    }
    // Applied after the noise, which counts too: 4 noise bytes and a cut at 6 leave 2 bytes of the
    // reply.
    if (const size_t* keep = Faults::Find(faults.cut, letter); keep && *keep < reply.size())
        reply.resize(*keep);
    double delay = faults.delay;
    if (const double* more = Faults::Find(faults.delayFor, letter)) delay += *more;
    std::vector<uint8_t> bytes(reply.begin(), reply.end());
    if (Faults::Has(faults.hangup, letter)) {
        // Rounds down, so a 3-byte status reply sends 1 byte. OnOpen does not clear hungUp_, so
        // later frames go unanswered even after a reopening.
        bytes.resize(bytes.size() / 2);
        hungUp_ = true;
        line.Send(std::move(bytes), delay);
    } else if (Faults::Has(faults.split, letter) && bytes.size() >= 2) {
        auto half = bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2);
        line.Send(std::vector<uint8_t>(bytes.begin(), half), delay);
        line.Send(std::vector<uint8_t>(half, bytes.end()), delay + kSplitGap);
    } else {
        line.Send(std::move(bytes), delay);
    }
}

// With the starting value 0x55, payload 102085 passes: 0x55 + 0x10 + 0x20 = 0x85. The two trailing
// digits must be upper case, as Hex2 writes them.
bool Radio::ChecksumOk(const std::string& payload) const {
    if (payload.size() < 2) return false;
    std::string data = payload.substr(0, payload.size() - 2);
    unsigned sum = static_cast<unsigned>(checksumStart_);
    for (size_t i = 0; i + 1 < data.size(); i += 2) sum += HexValue(data.substr(i, 2));
    if (data.size() % 2) sum += HexValue(data.substr(data.size() - 1));
    return Hex2(sum & 0xFF) == payload.substr(payload.size() - 2);
}

std::string StatusReply(char status) {
    return std::string{static_cast<char>(kStx), status, static_cast<char>(kEtx)};
}

std::string Hex2(unsigned value) {
    static const char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(value >> 4) & 15], kDigits[value & 15]};
}

std::string Hex4(unsigned value) {
    return Hex2((value >> 8) & 0xFF) + Hex2(value & 0xFF);
}

unsigned HexValue(const std::string& digits) {
    unsigned v = 0;
    for (char c : digits) {
        unsigned d = 0;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            d = static_cast<unsigned>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            d = static_cast<unsigned>(c - 'a' + 10);
        // A non-digit still takes up a place: 1G gives 16.
        v = v * 16 + d;
    }
    return v;
}

std::optional<Kind> KindNamed(const std::string& name) {
    if (name == "portable") return Kind::kPortable;
    if (name == "mobile") return Kind::kMobile;
    return std::nullopt;
}

const char* KindName(Kind kind) {
    return kind == Kind::kPortable ? "portable" : "mobile";
}

int DefaultChecksumStart(Kind kind) {
    return kind == Kind::kPortable ? 0x55 : 0xAA;
}

}  // namespace vtr::radio
