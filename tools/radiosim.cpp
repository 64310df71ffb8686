// radiosim: a simulated portable or mobile radio, or the engineering unit that engterm
// downloads into, on a pseudo-terminal (or a serial device), for
// a dry run without a radio, for training and for the tests. It answers until SIGINT, SIGTERM
// or SIGHUP, then removes its link and ends.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/posix/raw-line.h"
#include "platform/system-clock.h"
#include "program/command-line.h"
#include "program/site-settings.h"
#include "radio/line-schedule.h"
#include "radio/radio.h"
#include "radio/unit-model.h"

namespace {

using vtr::radio::Kind;

// This text, the branches of Parse and the table kRadiosimOptions are separate lists of the same
// options; a new option has to be added to all three.
const char kUsage[] =
    "Usage: radiosim --kind portable|mobile|unit [--link PATH] [--state FILE] [--device DEV]\n"
    "                [--speed BAUD] [--pace BAUD] [fault options] | --help | --version\n"
    "  --kind K          the radio: portable (portprog) or mobile (mobprog), or the\n"
    "                    engineering unit (engterm; no state file)\n"
    "  --link PATH       a symbolic link PATH to the pseudo-terminal the programs open\n"
    "  --state FILE      the radio's state (key = value); read at the start, written after\n"
    "                    every change; created when missing\n"
    "  --device DEV      answer on a serial device instead of a pseudo-terminal\n"
    "  --speed BAUD      the device's speed (default 9600, the unit 19200)\n"
    "  --pace BAUD       take in and send bytes no faster than a line of this speed\n"
    "faults (LETTERS are command letters, * for every command; for the unit B stands for\n"
    "the block frames and E for the end frame):\n"
    "  --silent LETTERS      never answer these commands\n"
    "  --status LETTERS=C    answer these commands with status character C\n"
    "  --split LETTERS       send these replies in two chunks, 50 ms apart\n"
    "  --garbage LETTERS=N   answer these commands with N noise bytes\n"
    "  --cut LETTERS=N       send only the first N bytes of these replies (no ETX)\n"
    "  --alternate LETTERS   answer only every other frame of these commands (1st, 3rd, ...)\n"
    "  --hangup LETTERS      send half of the reply, then close the line and end (a cable\n"
    "                        pulled out in the middle of a reply)\n"
    "  --delay SECONDS       wait this long before every reply\n"
    "  --delay-for LETTERS=SECONDS  wait this much longer before these replies (3.2: a\n"
    "                        reply that comes after the programs' 3-second time-out)\n"
    "  --noise-before LETTERS=N  send N noise bytes (never STX or ETX) just before these\n"
    "                        replies\n"
    "  --long LETTERS=N      insert N extra hex digits just before these replies' ETX\n"
    "  --change-digit N      accept B but keep its payload digit N (1-254) changed to the\n"
    "                        next hex digit (a block read back different from the one sent)\n"
    "  (--delay-for, --noise-before and --long are for a portable or a mobile radio)\n"
    "  --help            this text\n"
    "  --version         the version\n"
    "The checksum starting values come from site.cfg in the current directory.\n";

const vtr::frame::CommandInfo kInfo{"radiosim", "1.0", kUsage};

// The command line as Parse leaves it: either `unit` is set or `kind` holds a value, and `speed`
// is no longer 0. `pace` stays 0 when --pace is not given.
struct Options {
    std::optional<Kind> kind;
    bool unit = false;  // the engineering unit in place of a radio
    std::string link, state, device;
    int speed = 0;  // 0: the kind's own speed
    int pace = 0;
    vtr::radio::Faults faults;
    std::string radioOnly;  // the last fault option given that the unit does not take
};

// Ends the process through std::exit, which does not run the destructors of main's locals. That
// suits Parse, which runs before the link exists; called later, it would leave the link behind.
[[noreturn]] void Usage(const std::string& why) {
    std::exit(vtr::frame::RefuseCommandLine(kInfo, why, std::cerr));
}

// The whole text must be a number in [lo, hi]. The empty text needs its own test, because strtod
// then leaves `end` at the terminator and returns 0. The range test is written as a negation so
// that NaN, for which both comparisons are false, is refused too. Callers that want a whole number
// cast the result, so 2.7 becomes 2.
double Number(const std::string& option, const std::string& text, double lo, double hi) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= lo && v <= hi))
        Usage(option + ": bad number '" + text + "'");
    return v;
}

// "LETTERS=VALUE"
std::pair<std::string, std::string> Assignment(const std::string& option, const std::string& text) {
    // Split at the first '=', so the value may itself be one: "A==" gives the letters "A" and the
    // value "=". An empty side is refused.
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 >= text.size())
        Usage(option + ": expected LETTERS=VALUE");
    return {text.substr(0, eq), text.substr(eq + 1)};
}

// Reads the options in pairs, name and value, and checks what depends on the kind after the loop.
// Any mistake ends the process through Usage, so a returned Options has passed all the checks.
Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Each option takes a value, so a name in the last place is refused here, whether it is
        // known or not. --help and --version never get this far, as main answers them first.
        if (i + 1 >= argc) Usage("unknown option or missing value: " + a);
        std::string v = argv[++i];
        if (a == "--kind") {
            // Both fields are written each time, so when --kind is given again the last one
            // counts.
            o.unit = v == "unit";
            o.kind = vtr::radio::KindNamed(v);
            if (!o.kind && !o.unit) Usage("--kind must be portable, mobile or unit");
        } else if (a == "--link") {
            o.link = v;
        } else if (a == "--state") {
            o.state = v;
        } else if (a == "--device") {
            o.device = v;
        } else if (a == "--speed") {
            // The lower limit of 1 keeps 0 free to mean "not given".
            o.speed = static_cast<int>(Number(a, v, 1, 1e7));
        } else if (a == "--pace") {
            o.pace = static_cast<int>(Number(a, v, 1, 1e7));
        } else if (a == "--silent") {
            // Appended rather than assigned: --silent A --silent B silences both commands.
            o.faults.silent += v;
        } else if (a == "--split") {
            o.faults.split += v;
        } else if (a == "--status") {
            auto [letters, status] = Assignment(a, v);
            if (status.size() != 1) Usage("--status: the status is one character");
            // One value serves each letter before the '=': "AB=5" sets the status '5' for A and
            // for B.
            for (char c : letters) o.faults.status[c] = status[0];
        } else if (a == "--garbage") {
            auto [letters, count] = Assignment(a, v);
            for (char c : letters)
                o.faults.garbage[c] = static_cast<size_t>(Number(a, count, 0, 1 << 26));
        } else if (a == "--cut") {
            auto [letters, count] = Assignment(a, v);
            for (char c : letters)
                o.faults.cut[c] = static_cast<size_t>(Number(a, count, 0, 1 << 26));
        } else if (a == "--alternate") {
            o.faults.alternate += v;
        } else if (a == "--hangup") {
            o.faults.hangup += v;
        } else if (a == "--delay") {
            o.faults.delay = Number(a, v, 0, 3600);
        } else if (a == "--delay-for") {
            auto [letters, seconds] = Assignment(a, v);
            for (char c : letters) o.faults.delayFor[c] = Number(a, seconds, 0, 3600);
            // Only noted here, because --kind may still follow; the check comes after the loop.
            o.radioOnly = a;
        } else if (a == "--noise-before") {
            auto [letters, count] = Assignment(a, v);
            for (char c : letters)
                o.faults.noiseBefore[c] = static_cast<size_t>(Number(a, count, 0, 1 << 26));
            o.radioOnly = a;
        } else if (a == "--long") {
            auto [letters, count] = Assignment(a, v);
            for (char c : letters)
                o.faults.tooLong[c] = static_cast<size_t>(Number(a, count, 0, 1 << 26));
            o.radioOnly = a;
        } else if (a == "--change-digit") {
            o.faults.changeDigit = static_cast<size_t>(Number(a, v, 1, 254));
        } else {
            Usage("unknown option " + a);
        }
    }
    // These checks wait for the end of the loop, so that the order of the options does not matter.
    if (!o.kind && !o.unit) Usage("--kind is needed");
    if (o.unit && !o.state.empty()) Usage("--state is for a portable or a mobile radio");
    if (o.unit && !o.radioOnly.empty()) Usage(o.radioOnly + " is for a portable or a mobile radio");
    if (o.speed == 0) o.speed = o.unit ? 19200 : 9600;
    return o;
}

// The signals that end the run arrive on a pipe, so the poll loop sees them.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, so it does no more than an async-signal-safe write. errno is put back
// because the signal may land between a failed call and the code that reads its errno. The result
// of the write is ignored: if the pipe is full, a byte is already waiting, and one is enough to
// end Serve.
void OnSignal(int) {
    int saved = errno;
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
    errno = saved;
}

// The pipe has to exist before the handlers are set, since OnSignal writes to it. A signal that
// comes between this call and the first ppoll in Serve is not lost; its byte waits in the pipe.
// With SIGPIPE ignored, a write to a closed pipe fails with an error instead of killing the
// process.
void InstallSignals() {
    // Non-blocking, so that the handler can never hang on a full pipe.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe failed");
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}

// The state file: loaded, or created from a fresh radio of the kind.
vtr::radio::RadioState LoadState(const Options& o) {
    // Without --state the radio lives in memory only. `kind` must hold a value here, so main calls
    // this for a radio, not for the unit.
    if (o.state.empty()) return vtr::radio::DefaultState(*o.kind);
    std::filesystem::path p(o.state);
    // Files gets the directory and then the bare name: "radios/p1.txt" becomes "radios" and
    // "p1.txt", and a name without a directory is looked up in ".".
    vtr::platform::Files files(p.has_parent_path() ? p.parent_path().string() : ".");
    if (!std::filesystem::exists(p)) {
        vtr::radio::RadioState fresh = vtr::radio::DefaultState(*o.kind);
        files.Save(p.filename().string(), vtr::radio::FormatState(fresh));
        return fresh;
    }
    vtr::radio::RadioState s;
    try {
        s = vtr::radio::ParseState(files.Read(p.filename().string()));
    } catch (const std::runtime_error& e) {
        // The path is put in front so that the message main prints tells which file was refused.
        throw std::runtime_error(o.state + ": " + e.what());
    }
    // A state of the other kind is refused, not converted, and the file stays as it was.
    if (s.kind != *o.kind)
        throw std::runtime_error(o.state + ": holds a " + vtr::radio::KindName(s.kind) +
                                 " radio, not a " + vtr::radio::KindName(*o.kind));
    return s;
}

// Called from the radio's onChange, in the middle of answering. A RunError from the save is
// therefore reported and not passed on: the radio goes on with its state in memory, and the next
// change tries to save again.
void SaveState(const std::string& path, const vtr::radio::RadioState& s) {
    std::filesystem::path p(path);
    vtr::platform::Files files(p.has_parent_path() ? p.parent_path().string() : ".");
    try {
        files.Save(p.filename().string(), vtr::radio::FormatState(s));
    } catch (const vtr::RunError& e) {
        std::cerr << "radiosim: cannot save " << path << ": " << e.what() << "\n";
    }
}

// The start value for a portable or a mobile radio; the unit is built without one. When there is
// no site.cfg, the empty text is parsed in its place, so a missing file is no error here.
int ChecksumStart(Kind kind) {
    std::string text;
    vtr::platform::Files here(".");
    if (here.Exists("site.cfg")) text = here.Read("site.cfg");
    vtr::frame::SiteSettings site =
        vtr::frame::ParseSiteSettings(text, "site.cfg", vtr::frame::ProcessEnv);
    return kind == Kind::kPortable ? site.portprogChecksumStart : site.mobprogChecksumStart;
}

// The link PATH -> the pseudo-terminal; an old link is replaced, any other file is kept.
void MakeLink(const std::string& link, const std::string& target) {
    // lstat looks at the link itself and not at what it points to, so a link left over from a run
    // whose pseudo-terminal is gone is still found and replaced.
    struct stat st {};
    if (::lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode))
            throw std::runtime_error(link + " exists and is not a symbolic link");
        ::unlink(link.c_str());
    }
    if (::symlink(target.c_str(), link.c_str()) != 0)
        throw std::runtime_error(link + ": " + std::strerror(errno));
}

// Removes the link only while it still points to `target`. If another radiosim has taken over the
// same path in the meantime, its link stays. readlink adds no terminator, hence the string built
// from n.
void RemoveLink(const std::string& link, const std::string& target) {
    char buf[4096];
    ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    if (n > 0 && std::string(buf, static_cast<size_t>(n)) == target) ::unlink(link.c_str());
}

// What the radio sends goes into the output schedule.
struct Outgoing : vtr::platform::PeerLine {
    // Keeps references only, so the schedule and the clock must outlive it; in Serve all three are
    // locals, declared in that order.
    Outgoing(vtr::radio::LineSchedule& out, vtr::platform::Clock& clock)
        : out_(out), clock_(clock) {}
    void Send(std::vector<uint8_t> bytes, double delaySeconds) override {
        // Nothing is written here: the bytes are due at the present time plus the delay, and Serve
        // takes them out when that time has come.
        out_.Add(clock_.Elapsed() + delaySeconds, bytes);
    }
    vtr::radio::LineSchedule& out_;
    vtr::platform::Clock& clock_;
};

// Answers on the line until a signal arrives, or until the far end hung up (a fault) and its
// last bytes have gone.
void Serve(vtr::platform::RawLine& line, vtr::platform::SerialPeer& radio,
           const std::function<bool()>& hungUp, int pace) {
    vtr::platform::SystemClock clock;
    // Both directions go through a schedule with the same pace: received bytes reach the radio
    // only when `in` releases them, and replies reach the line only when `out` does.
    vtr::radio::LineSchedule in(pace), out(pace);
    Outgoing outgoing(out, clock);
    std::vector<uint8_t> unwritten;  // taken from the schedule, not yet taken by the line
    for (;;) {
        double now = clock.Elapsed();
        std::vector<uint8_t> arrived = in.Take(now);
        if (!arrived.empty()) radio.OnBytes(arrived, outgoing);
        // The clock is read again because OnBytes has just stamped its replies later than `now`;
        // with the old time, a reply without delay would have to wait for another turn.
        std::vector<uint8_t> due = out.Take(clock.Elapsed());
        unwritten.insert(unwritten.end(), due.begin(), due.end());
        if (!unwritten.empty()) {
            size_t n = line.WriteSome(unwritten.data(), unwritten.size());
            // The line may take fewer bytes than offered. The rest stays at the front, ahead of
            // what falls due later, so the order holds.
            unwritten.erase(unwritten.begin(), unwritten.begin() + static_cast<std::ptrdiff_t>(n));
        }
        // All three must hold: the half reply may still be in the schedule or waiting for the line
        // when the radio reports the hang-up.
        if (hungUp() && out.Empty() && unwritten.empty()) {
            // A moment for the program to take in the half reply before the line goes.
            ::poll(nullptr, 0, 200);
            std::cout << "radiosim: hung up (fault)" << std::endl;
            return;
        }

        // Sleep until a byte comes in, the line takes more, the next byte is due, or a signal.
        std::optional<double> next = in.Next();
        // The earlier of the two times wins: input due at 2.0 and output due at 1.5 wake the loop
        // at 1.5.
        if (auto o = out.Next(); o && (!next || *o < *next)) next = o;
        // To the microsecond: a paced line must not lose a millisecond at every byte.
        timespec wait{};
        // Stays null when nothing is scheduled, which makes ppoll wait without limit.
        timespec* timeout = nullptr;
        if (next) {
            // The time may have passed already; ppoll refuses a negative timeout, so it becomes 0
            // and the loop turns at once.
            double left = std::max(0.0, *next - clock.Elapsed());
            wait.tv_sec = static_cast<time_t>(left);
            // 1.25 s left gives tv_sec 1 and tv_nsec 250000000.
            wait.tv_nsec = static_cast<long>((left - static_cast<double>(wait.tv_sec)) * 1e9);
            timeout = &wait;
        }
        // POLLOUT is asked for only while bytes are waiting. An idle line can nearly always take
        // more, so asking for it every time would keep the loop spinning.
        pollfd fds[2] = {
            {line.Fd(), static_cast<short>(POLLIN | (unwritten.empty() ? 0 : POLLOUT)), 0},
            {g_signalPipe[0], POLLIN, 0}};
        if (::ppoll(fds, 2, timeout, nullptr) < 0) {
            // A handled signal interrupts the wait; its byte is in the pipe by then, and the next
            // ppoll reports it.
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        // A signal ends the run at once; replies still scheduled or unwritten are dropped.
        if (fds[1].revents) return;
        if (fds[0].revents & (POLLERR | POLLNVAL))
            throw std::runtime_error(line.Path() + ": line gone");
        if (fds[0].revents & POLLHUP) {
            // A device whose far end is gone: wait a little rather than spin.
            ::poll(nullptr, 0, 100);
        }
        if (fds[0].revents & POLLIN) {
            std::vector<uint8_t> bytes = line.Read(4096);
            // Bytes are stamped with their arrival and go into the schedule; the radio gets them
            // at the top of a later turn.
            if (!bytes.empty()) in.Add(clock.Elapsed(), bytes);
        }
    }
}

}  // namespace

// Removes the link on every way out.
struct LinkGuard {
    // `link` stays empty until the link has been made, and an empty one removes nothing.
    std::string link, target;
    ~LinkGuard() {
        if (!link.empty()) RemoveLink(link, target);
    }
};

// Builds the radio or the unit, opens the line, and hands both to Serve. The status is 0 after a
// signal or a simulated hang-up and 2 when an exception ends the run.
int main(int argc, char** argv) {
    if (auto status = vtr::frame::AnswerHelpOrVersion(kInfo, argc, argv, std::cout, std::cerr))
        return *status;
    Options o = Parse(argc, argv);
    // Declared outside the try block, so it outlives the line: the line is closed first and the
    // link removed afterwards, on the normal way out as well as after an exception.
    LinkGuard guard;
    try {
        std::unique_ptr<vtr::platform::SerialPeer> peer;
        std::function<bool()> hungUp = [] { return false; };
        if (o.unit) {
            auto unit = std::make_unique<vtr::radio::UnitModel>();
            unit->faults = o.faults;
            // Takes the raw pointer before the move below empties `unit`. The object itself stays
            // where it is, owned by `peer`, which lives until Serve has returned.
            hungUp = [u = unit.get()] { return u->HungUp(); };
            peer = std::move(unit);
        } else {
            auto radio = std::make_unique<vtr::radio::Radio>(LoadState(o), ChecksumStart(*o.kind));
            radio->faults = o.faults;
            radio->frameHistory = 0;  // it answers for days: nothing reads the frames
            hungUp = [r = radio.get()] { return r->HungUp(); };
            // The callback keeps a reference to `o`, which outlives the radio.
            if (!o.state.empty())
                radio->onChange = [&](const vtr::radio::RadioState& s) { SaveState(o.state, s); };
            peer = std::move(radio);
        }
        // Before the line and the link are made, so that a signal arriving from here on ends in
        // Serve and the link is still removed.
        InstallSignals();
        std::unique_ptr<vtr::platform::RawLine> line =
            o.device.empty() ? vtr::platform::RawLine::OpenPty()
                             : vtr::platform::RawLine::OpenDevice(o.device, o.speed);
        if (!o.link.empty()) {
            MakeLink(o.link, line->Path());
            // Set only after MakeLink has succeeded: when it refuses a path that is no symbolic
            // link, the guard has nothing to remove.
            guard.link = o.link;
            guard.target = line->Path();
        }
        std::cout << "radiosim: " << (o.unit ? "engineering unit" : vtr::radio::KindName(*o.kind))
                  << (o.unit ? "" : " radio") << " listening on " << line->Path();
        if (!o.link.empty()) std::cout << " (linked as " << o.link << ")";
        // Flushed at once, so that a script reading this through a pipe learns the path while
        // radiosim runs; the link is already there by then.
        std::cout << std::endl;
        Serve(*line, *peer, hungUp, o.pace);
        std::cout << "radiosim: stopped" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "radiosim: " << e.what() << std::endl;
        return 2;
    }
}
