#pragma once
// The serial port, opened from the option text the programs hold ("COM1:9600,n,8,1,rs,cs,ds,dt"):
//   rs  RTS is not raised while open     cs  CTS not checked     ds  DSR not checked
//   cd  carrier not checked              dt  DTR stays raised after the close
// While open DTR is raised. Without "ds" DSR must be present within 1 second of the open and
// of each write, else error 24. A missing or busy device is error 68, no permission 75, a
// device that goes away (EIO, end of file, hang-up) 57.
// Bytes that arrived before a frame was sent are no part of its reply: the port throws them
// away (Discard) and says what they were, so that the serial trace shows them.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vtr::platform {

struct PortOptions {
    int port = 1;  // COM1-COM4
    int speed = 9600;
    char parity = 'n';
    int dataBits = 8;
    int stopBits = 1;
    bool rs = false;
    bool cs = false;
    bool ds = false;
    bool cd = false;
    bool dt = false;
};

// Parses "COMn:speed,parity,data,stop[,option...]"; error 5 for a text that does not parse.
PortOptions ParsePortOptions(std::string_view text);

// What a Discard threw away: all of it is counted, its first kKept bytes are kept.
struct Discarded {
    static constexpr size_t kKept = 4096;
    std::vector<uint8_t> bytes;
    size_t count = 0;

    void Take(const uint8_t* data, size_t n) {
        const size_t keep = std::min(n, kKept - std::min(kKept, bytes.size()));
        bytes.insert(bytes.end(), data, data + keep);
        count += n;
    }
};

class SerialPort {
  public:
    virtual ~SerialPort() = default;
    // Writes all bytes and waits until they have left (tcdrain).
    virtual void Write(const std::vector<uint8_t>& bytes) = 0;
    // Waits at most timeoutSeconds until bytes can be read; true when some can.
    virtual bool WaitReadable(double timeoutSeconds) = 0;
    // Reads what is waiting, at most maxBytes, without blocking.
    virtual std::vector<uint8_t> ReadAvailable(size_t maxBytes) = 0;
    // Throws away, without waiting, what has arrived and not been read, and says what it was.
    // Errors as a read.
    virtual Discarded Discard() = 0;
    // Closes with the DTR rule of the options; also done by the destructor.
    virtual void Close() = 0;
};

class SerialOpener {
  public:
    virtual ~SerialOpener() = default;
    virtual std::unique_ptr<SerialPort> Open(const PortOptions& options) = 0;
};

}  // namespace vtr::platform
