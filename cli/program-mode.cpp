#include "cli/program-mode.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>

#include "cli/mode-error.h"
#include "cli/run-error-line.h"
#include "fleet/box-layout.h"
#include "fleet/box-values.h"
#include "fleet/fleet-file.h"
#include "fleet/fleet-session.h"
#include "fleet/ident-holder.h"
#include "fleet/programming-run.h"
#include "network/net-file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/plain-console.h"
#include "register/report.h"
#include "screen/menu-letters.h"
#include "screen/message-ids.h"
#include "text/csv-text.h"
#include "text/printable-text.h"
#include "text/text-case.h"

namespace vtr::cli {

const char* const kProgramModeUsage =
    "  --program --network NAME --fleet NAME [--ident N] [--count N | --idents FILE.csv]\n"
    "            [--dispatcher] [--yes] [--force]\n"
    "                     program radios with a fleet and its network, one after another\n";

std::vector<OptionRule> ProgramModeOptions() {
    return {{"--network", true, ArgKind::kNetworkName},
            {"--fleet", true, ArgKind::kFleetName},
            {"--ident", true, ArgKind::kNumber},
            {"--count", true, ArgKind::kNumber},
            {"--idents", true, ArgKind::kCsvFile},
            {"--dispatcher", false},
            {"--yes", false},
            {"--force", false}};
}

namespace {

using frame::Trimmed;
using frame::Upper;

// A file name as the screens take it: 1-8 characters, no path, upper-cased; the extension may
// be given. The name without it.
std::string ListFileName(const std::string& option, const std::string& given,
                         const std::string& extension) {
    std::string name = Upper(given);
    const std::string dotted = "." + extension;
    if (name.size() > dotted.size() && name.ends_with(dotted))
        name.resize(name.size() - dotted.size());
    try {
        platform::CheckOperatorName(name);
    } catch (const RunError&) {
        throw ModeError{option + " '" + reg::Printable(given) +
                        "': a name of 1-8 characters without a directory, as the screens take it"};
    }
    return name;
}

std::string ReadFile(const platform::Files& files, const std::string& name,
                     const std::string& what) {
    if (!files.Exists(name)) throw ModeError{reg::Printable(name) + ": no such " + what + " file"};
    try {
        return files.Read(name);
    } catch (const RunError& e) {
        throw ModeError{reg::Printable(name) + ": " + reg::Printable(e.what())};
    }
}

// A value typed as into its box: the number, or nothing when the box would not take it.
std::optional<int> BoxValue(int box, const std::string& text) {
    const std::string t = Trimmed(text);
    if (t.empty() ||
        !std::all_of(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return std::nullopt;
    // Signs, points and inner blanks are refused above, so the box's own reading only has to judge
    // a plain run of digits.
    const fleet::BoxAnswer answer = fleet::ReadBoxAnswer(box, t, false);
    if (!answer.valid) return std::nullopt;
    return answer.value;
}

// The largest ident the ident box takes: the command line sends none above it (the screens'
// consecutive idents go on past it, as they always have).
int IdentMax() {
    return fleet::BoxLayout()[fleet::fv::kIdent].max;
}

// One radio to program: its prefix, ident and aux ident; the line of the ident file it came
// from (0: none).
struct Target {
    int prefix = 0, ident = 0, aux = 0;
    // Also decides whether a failed check names a line of the ident file.
    int line = 0;
};

// The columns an ident file may name, any letter case, and the fleet box each fills.
struct IdentColumn {
    const char* heading;
    int box;
    const char* what;  // in messages
    int Target::*member;
};
constexpr IdentColumn kIdentColumns[] = {
    {"IDENT", fleet::fv::kIdent, "ident", &Target::ident},
    {"PREFIX", fleet::fv::kPrefix, "prefix", &Target::prefix},
    {"AUX", fleet::fv::kAux, "aux ident", &Target::aux},
};

bool Blank(const frame::CsvRow& row) {
    return std::all_of(row.fields.begin(), row.fields.end(),
                       [](const std::string& f) { return Trimmed(f).empty(); });
}

// The ident file, CSV as spreadsheets write it (text/csv-text.h): a heading row naming the
// columns (`ident`, optionally `prefix` and `aux`), then one radio a row; a column left out
// takes the fleet's value. Rows with nothing on them are passed over.
std::vector<Target> ReadIdentFile(const std::string& name, const std::string& text,
                                  const fleet::FleetRecord& fleet) {
    const std::string shown = reg::Printable(name);
    auto at = [&](int line) { return shown + " line " + std::to_string(line) + ": "; };
    frame::CsvFault fault;
    const std::optional<frame::CsvText> csv = frame::ReadCsvText(text, fault);
    if (!csv) throw ModeError{at(fault.line) + fault.why};
    std::vector<const frame::CsvRow*> rows;
    for (const frame::CsvRow& row : csv->rows)
        if (!Blank(row)) rows.push_back(&row);
    if (rows.empty()) throw ModeError{shown + ": no header row (ident, prefix, aux)"};
    const frame::CsvRow& heading = *rows.front();
    // Which column of the file each of kIdentColumns is in.
    std::optional<size_t> place[std::size(kIdentColumns)];
    for (size_t i = 0; i < heading.fields.size(); ++i) {
        const std::string head = Trimmed(heading.fields[i]);
        auto known = std::find_if(std::begin(kIdentColumns), std::end(kIdentColumns),
                                  [&](const IdentColumn& c) { return Upper(head) == c.heading; });
        if (known == std::end(kIdentColumns))
            throw ModeError{at(heading.line) + "unknown column '" + reg::Printable(head) +
                            "' (ident, prefix, aux)"};
        std::optional<size_t>& to = place[known - std::begin(kIdentColumns)];
        if (to)
            throw ModeError{at(heading.line) + "column '" + reg::Printable(head) + "' named twice"};
        to = i;
    }
    if (!place[0]) throw ModeError{at(heading.line) + "the header row names no ident column"};
    std::vector<Target> out;
    for (size_t r = 1; r < rows.size(); ++r) {
        const frame::CsvRow& row = *rows[r];
        if (row.fields.size() != heading.fields.size())
            throw ModeError{at(row.line) + std::to_string(row.fields.size()) +
                            " fields, the header has " + std::to_string(heading.fields.size())};
        Target t{fleet.Value(fleet::fv::kPrefix), 0, fleet.Value(fleet::fv::kAux), row.line};
        for (size_t c = 0; c < std::size(kIdentColumns); ++c) {
            if (!place[c]) continue;
            const IdentColumn& column = kIdentColumns[c];
            const std::string& field = row.fields[*place[c]];
            const std::optional<int> v = BoxValue(column.box, field);
            const fleet::Box& box = fleet::BoxLayout()[static_cast<size_t>(column.box)];
            if (!v)
                throw ModeError{at(row.line) + column.what + " '" + reg::Printable(Trimmed(field)) +
                                "' out of its box's range (" + std::to_string(box.min) + "-" +
                                std::to_string(box.max) + ")"};
            t.*column.member = *v;
        }
        out.push_back(t);
    }
    return out;
}

std::string IdentText(const Target& t) {
    return std::to_string(t.prefix) + "/" + std::to_string(t.ident);
}

// Overwrites the session's fleet, so the last target applied stays there; each user of the session
// applies its own target first.
void Apply(fleet::FleetSession& s, const Target& t) {
    s.fleet.Value(fleet::fv::kPrefix) = t.prefix;
    s.fleet.Value(fleet::fv::kIdent) = t.ident;
    s.fleet.Value(fleet::fv::kAux) = t.aux;
}

// What a run shows, as progress on standard error; the radio's texts as frame::Printable shows
// them.
class ProgressLines : public fleet::RunObserver {
  public:
    ProgressLines(CliContext& c, frame::Kit& kit) : c_(c), kit_(kit) {}
    void Interrogating() override { Line(Trimmed(kit_.Msg(msg::kInterrogating))); }
    void RadioFound(const std::string& serial) override { serial_ = serial; }
    void Programming(const std::string& version, const std::string& serial) override {
        Line(Trimmed(kit_.Msg(msg::kProgrammingLead) + frame::Printable(version) +
                     kit_.Msg(msg::kProgrammingSerial) + frame::Printable(serial) +
                     kit_.Msg(msg::kPleaseWait)));
    }
    void Mistake(const std::string&) override {}  // the result line tells it
    const std::string& Serial() const { return serial_; }
    void Forget() { serial_.clear(); }

  private:
    void Line(const std::string& text) {
        c_.err << c_.program << ": " << text << "\n" << std::flush;
    }
    CliContext& c_;
    frame::Kit& kit_;
    std::string serial_;
};

class ProgramMode {
  public:
    ProgramMode(CliContext& c, frame::Program& prog)
        : c_(c),
          prog_(prog),
          s_(prog, fleet::FleetVariantOf(prog.profile.variant)),
          progress_(c, prog.kit),
          yes_(c.args.Has("--yes")),
          force_(c.args.Has("--force")) {}

    int Run();

  private:
    void Load();
    std::vector<Target> Plan();
    void Check(const std::vector<Target>& targets);
    std::optional<std::string> Ask(const std::string& question);
    bool AskedYes(const std::string& question);
    void ReachRegister();
    std::optional<int> NextFree(const Target& from, bool tellNone = true);
    std::vector<Target> PassOverProgrammed(const std::vector<Target>& targets);
    bool ProgramWithRetries(Target& t, std::string& end);
    fleet::RunOutcome Program(Target& t);
    void ResultLine(const Target& t, const std::string& serial, const std::string& result,
                    double start);
    void Summary(const std::string& end);
    void Put(const std::string& line);

    CliContext& c_;
    frame::Program& prog_;
    fleet::FleetSession s_;
    ProgressLines progress_;
    const bool yes_, force_;
    std::optional<int> count_;
    std::string identFile_;
    int total_ = 0, programmed_ = 0, failed_ = 0, skipped_ = 0;
    bool outClosed_ = false;  // standard output no longer takes lines: the batch ends
    std::string portFailed_;  // the port failed during a run ("port error 57"): the batch ends
};

void ProgramMode::Load() {
    const std::optional<std::string> network = c_.args.Value("--network");
    const std::optional<std::string> fleetName = c_.args.Value("--fleet");
    if (!network || !fleetName) throw ModeError{"--program needs --network NAME and --fleet NAME"};
    if (c_.args.Has("--count") && c_.args.Has("--idents"))
        throw ModeError{"--count and --idents cannot be given together"};
    if (c_.args.Has("--ident") && c_.args.Has("--idents"))
        throw ModeError{"--ident and --idents cannot be given together"};
    if (std::optional<std::string> n = c_.args.Value("--count")) {
        const std::string t = Trimmed(*n);
        if (t.empty() || t.size() > 5 ||
            !std::all_of(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; }) ||
            std::stoi(t) < 1 || std::stoi(t) > 32767)
            throw ModeError{"--count takes a number of radios from 1 to 32767, not '" +
                            reg::Printable(*n) + "'"};
        count_ = std::stoi(t);
    }
    const platform::Files& files = prog_.Platform().files;
    const std::string net = ListFileName("--network", *network, "NET");
    s_.net = network::ParseNetworkFile(ReadFile(files, net + ".NET", "network"));
    s_.networkName = net;
    s_.networkName.resize(8, ' ');
    s_.fleetName = ListFileName("--fleet", *fleetName, "FLE");
    s_.fleetFile = s_.fleetName + ".FLE";
    s_.fleet = fleet::ParseFleetFile(ReadFile(files, s_.fleetFile, "fleet"));
    s_.existing = true;
    if (std::optional<std::string> ident = c_.args.Value("--ident")) {
        const std::optional<int> v = BoxValue(fleet::fv::kIdent, *ident);
        if (!v)
            throw ModeError{"--ident '" + reg::Printable(*ident) +
                            "' is out of the ident box's range (1-" + std::to_string(IdentMax()) +
                            ")"};
        s_.fleet.Value(fleet::fv::kIdent) = *v;
    }
    s_.dispatcher = c_.args.Has("--dispatcher");
    if (s_.dispatcher && s_.fleet.Value(fleet::fv::kData) <= 0)
        throw ModeError{s_.fleetFile + ": " +
                        Trimmed(s_.Msg(msg::kSetBaudRate) + s_.variant.baudMistakeTail) + " (box " +
                        std::to_string(fleet::fv::kData) + ")"};
}

std::vector<Target> ProgramMode::Plan() {
    const Target fleetOwn{s_.fleet.Value(fleet::fv::kPrefix), s_.fleet.Value(fleet::fv::kIdent),
                          s_.fleet.Value(fleet::fv::kAux), 0};
    if (std::optional<std::string> name = c_.args.Value("--idents")) {
        identFile_ = reg::Printable(*name);
        const platform::Files& files = prog_.Platform().files;
        std::vector<Target> targets =
            ReadIdentFile(*name, ReadFile(files, *name, "ident"), s_.fleet);
        if (targets.empty()) throw ModeError{reg::Printable(*name) + ": no idents listed"};
        return targets;
    }
    return {fleetOwn};
}

// The checks before programming, for each radio of the batch (consecutive idents only rise, so
// the first of them stands for all).
void ProgramMode::Check(const std::vector<Target>& targets) {
    // Each target of a list is checked before the first radio is programmed, so a bad last line
    // stops the batch at its start and not halfway through.
    for (const Target& t : targets) {
        Apply(s_, t);
        if (std::optional<fleet::CheckFailure> f = fleet::FirstFailedCheck(s_))
            throw ModeError{
                s_.fleetFile + ": " + Trimmed(f->text) + " (box " + std::to_string(f->box) + ")" +
                (t.line ? ", for " + identFile_ + " line " + std::to_string(t.line) : "")};
    }
}

// A question on standard error, its answer from standard input; nothing at its end.
std::optional<std::string> ProgramMode::Ask(const std::string& question) {
    c_.err << question << " " << std::flush;
    std::string line;
    if (!std::getline(c_.in, line)) {
        // A failed read is either a stop signal or the end of the input. The signal prints the
        // summary and leaves by exception; the end returns nothing, which the callers take as no
        // or stop.
        if (platform::PendingStopSignal() != 0) {  // Ctrl-C while waiting for the answer
            c_.err << "\n";
            Summary("interrupted");
            c_.err << c_.program << ": stopped between radios: no radio was being written\n";
            platform::ThrowIfStopped();
        }
        c_.err << "\n";
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Trimmed(line);
}

bool ProgramMode::AskedYes(const std::string& question) {
    // --yes answers without asking. Otherwise the question is repeated until a yes or no letter
    // comes, and the end of the input counts as no.
    if (yes_) return true;
    for (;;) {
        const std::optional<std::string> a = Ask(question);
        if (!a) return false;
        if (frame::IsAnswerLetter(*a, prog_.kit.yes)) return true;
        if (frame::IsAnswerLetter(*a, prog_.kit.no)) return false;
    }
}

// Before each radio: a register connection lost since the last radio (the server restarted,
// the backend ended, the network gone) is opened again, with a short wait between tries, so
// that this radio's ident is checked against the register; one still away leaves the records
// to the spool and the ident unchecked, as at start-up.
void ProgramMode::ReachRegister() {
    if (!c_.registry) return;
    try {
        c_.registry->Reach(prog_.Platform().clock);
    } catch (const Terminated&) {
        Summary("interrupted");
        c_.err << c_.program << ": stopped between radios: no radio was being written\n";
        throw;
    }
}

// From the ident given up: the first that no other radio holds, telling the ones passed over;
// nothing when none is free up to the ident box's limit (told and counted with `tellNone`).
std::optional<int> ProgramMode::NextFree(const Target& from, bool tellNone) {
    if (from.ident > IdentMax()) return std::nullopt;
    frame::Recorder* recorder = prog_.records.recorder;
    if (!recorder) return from.ident;
    Apply(s_, from);
    const reg::FreeIdent free =
        recorder->NextFreeIdent(fleet::FleetIdentKey(s_), "", prog_.Platform().clock.UtcMillis());
    if (!free.ident || *free.ident > IdentMax()) {
        if (!tellNone) return std::nullopt;
        const int held = IdentMax() - from.ident + 1;  // every one up to the limit
        c_.err << c_.program << ": " << fleet::SkippedIdentsText(held) << " (from "
               << IdentText(from) << ")\n";
        skipped_ += held;
        return std::nullopt;
    }
    if (free.skipped > 0) {
        c_.err << c_.program << ": " << fleet::SkippedIdentsText(free.skipped) << " (from "
               << IdentText(from) << "), next " << from.prefix << "/" << *free.ident << "\n";
        skipped_ += free.skipped;
    }
    return free.ident;
}

// The ident file's radios that the register shows programmed from this fleet, told and
// counted as skipped: a run again after an interruption or failures sends only the rest. An
// ident held after a run that did not go through, or from another fleet file, is sent again
// (the claim asks about it).
std::vector<Target> ProgramMode::PassOverProgrammed(const std::vector<Target>& targets) {
    std::vector<Target> left;
    for (const Target& t : targets) {
        Apply(s_, t);
        const std::optional<reg::Record> run = c_.registry->HoldingRun(fleet::FleetIdentKey(s_));
        if (run && run->result == fleet::kRunOk && run->fleetFile == s_.fleetFile) {
            c_.err << c_.program << ": " << identFile_ << " line " << t.line << ": ident "
                   << IdentText(t) << " programmed already (radio " << frame::Printable(run->serial)
                   << "), skipped\n";
            ++skipped_;
        } else {
            left.push_back(t);
        }
    }
    return left;
}

// One radio programmed, and again while the operator asks for a retry after a failure (never
// with --yes, nor once standard output or the port has failed): true when it went through.
// `end` is set when the operator stops the batch here; `t` has the ident the radio was sent.
bool ProgramMode::ProgramWithRetries(Target& t, std::string& end) {
    for (;;) {
        const fleet::RunOutcome o = Program(t);
        if (o.result == fleet::kRunOk) {
            ++programmed_;
            return true;
        }
        if (yes_ || outClosed_ || !portFailed_.empty()) {
            ++failed_;
            return false;
        }
        const std::optional<std::string> a = Ask("r to retry, Enter for the next, q to stop");
        if (a && Upper(*a) == "R") continue;
        ++failed_;
        if (!a || Upper(*a) == "Q") end = "stopped";
        return false;
    }
}

// A consecutive ident that another bench took between its search and the claim is given up
// for the next free one (told as the search tells it); `t` then has the ident sent. An ident
// of the ident file is never changed.
fleet::RunOutcome ProgramMode::Program(Target& t) {
    Apply(s_, t);
    fleet::RunPlan plan = fleet::PlanOf(s_);
    if (count_)
        plan.searchOn = [this, &t](const reg::IdentKey& taken) -> std::optional<fleet::RunPlan> {
            Target from = t;
            from.ident = taken.ident;
            const std::optional<int> free = NextFree(from, false);
            if (!free) return std::nullopt;
            t.ident = *free;
            Apply(s_, t);
            return fleet::PlanOf(s_);
        };
    progress_.Forget();
    const double start = prog_.Platform().clock.Elapsed();
    auto answer = [this](const std::string& question) {
        c_.err << c_.program << ": " << question << " - "
               << (force_ ? "programming anyway (--force)"
                          : "not programmed (--force programs anyway)")
               << "\n";
        return force_;
    };
    fleet::RunOutcome o;
    try {
        o = fleet::RecordedProgrammingRun(prog_, s_.variant, plan, s_.Memory().radio, progress_,
                                          answer);
    } catch (const Terminated&) {
        const std::string serial = progress_.Serial();
        ResultLine(t, serial, "interrupted - state unknown", start);
        ++failed_;
        Summary("interrupted");
        c_.err << c_.program << ": stopped while the radio with ident " << IdentText(t)
               << " (serial " << (serial.empty() ? "-" : frame::Printable(serial))
               << ") was being written: its state is unknown\n";
        throw;
    } catch (const RunError& e) {
        // The port failed (the cable pulled out, the adapter gone): told as the screens' error
        // handler tells it, and the run's record finished with the error and the stage it
        // reached. The radio's line says how it ended; the batch goes no further.
        const std::string text = frame::RunErrorText(prog_, e);
        c_.err << c_.program << ": " << RunErrorLine(PortText(prog_), text, e) << "\n";
        frame::FinishInterrupted(prog_.records, e, text);
        o = {frame::PortErrorResult(e), text, text, std::nullopt, progress_.Serial()};
        portFailed_ = o.result;
    }
    ResultLine(t, o.serial,
               o.result == fleet::kRunOk ? o.result : o.result + " - " + Trimmed(o.shown), start);
    // A stop signal that came during the run's last wait: the run is over and its line says
    // how it ended.
    if (platform::PendingStopSignal() != 0) {
        ++(o.result == fleet::kRunOk ? programmed_ : failed_);
        Summary("interrupted");
        c_.err << c_.program << ": stopped after the radio with ident " << IdentText(t) << " ("
               << frame::Printable(o.result) << ")\n";
        platform::ThrowIfStopped();
    }
    return o;
}

// The radio's line of standard output: ident, serial, result, seconds, tab-separated. What came
// from the radio or the register (the serial, a status character, a value read back) is shown
// as frame::Printable shows it, so that a TAB or a line break in it cannot add a field or a line.
void ProgramMode::ResultLine(const Target& t, const std::string& serial, const std::string& result,
                             double start) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", prog_.Platform().clock.Elapsed() - start);
    Put(IdentText(t) + "\t" + (serial.empty() ? "-" : frame::Printable(serial)) + "\t" +
        frame::Printable(result) + "\t" + seconds + "\n");
}

void ProgramMode::Summary(const std::string& end) {
    Put("Summary: " + std::to_string(total_) + (total_ == 1 ? " radio" : " radios") + ", " +
        std::to_string(programmed_) + " programmed, " + std::to_string(failed_) + " failed, " +
        std::to_string(skipped_) + " skipped" + (end.empty() ? "" : ", " + end) + "\n");
}

// A line for standard output, where scripts read it. Once standard output fails (its reader
// went away), the line goes to standard error instead, so that no result is lost, and the
// batch ends before the next radio.
void ProgramMode::Put(const std::string& line) {
    if (!outClosed_) {
        c_.out << line << std::flush;
        outClosed_ = !c_.out;
    }
    if (outClosed_) c_.err << line << std::flush;
}

int ProgramMode::Run() {
    Load();
    std::vector<Target> targets = Plan();
    Check(targets);
    if (!yes_ && &c_.in == &std::cin && !platform::StandardInputIsTerminal())
        throw ModeError{"standard input is not a terminal: --yes answers the questions"};
    if (s_.dispatcher) {
        const int data = s_.fleet.Value(fleet::fv::kData);
        const std::string question =
            Trimmed(s_.Msg(msg::kDispatcherQuestion) + (data == 1 ? "1200" : "9600") +
                    s_.Msg(msg::kDispatcherQuestionTail));
        if (!AskedYes(question)) {
            Summary("not programmed");
            return kExitFailed;
        }
    }
    if (!identFile_.empty() && c_.registry) targets = PassOverProgrammed(targets);
    const int radios = count_ ? *count_ : static_cast<int>(targets.size());
    Target next = targets.empty() ? Target{} : targets.front();
    std::string end;
    for (int k = 1; k <= radios && end.empty(); ++k) {
        Target t = count_ ? next : targets[static_cast<size_t>(k - 1)];
        ReachRegister();
        if (count_) {
            const std::optional<int> free = NextFree(next);
            if (!free) {
                c_.err << c_.program << ": no free ident from " << IdentText(next) << " up to "
                       << IdentMax() << ", the ident box's limit: radio " << k << " of " << radios
                       << " and after not programmed\n";
                end = "no ident left";
                break;
            }
            t.ident = next.ident = *free;
        }
        if (!yes_) {
            const std::optional<std::string> a =
                Ask("Connect radio " + std::to_string(k) + " of " + std::to_string(radios) +
                    " (ident " + IdentText(t) + ") - Enter to program, q to stop");
            if (!a || Upper(*a) == "Q") {
                end = "stopped";
                break;
            }
        }
        ++total_;
        if (ProgramWithRetries(t, end) && count_) {
            if (t.ident < IdentMax()) {
                next.ident = t.ident + 1;
            } else if (k < radios) {
                c_.err << c_.program << ": ident " << IdentText(t)
                       << " is the ident box's limit: radio " << k + 1 << " of " << radios
                       << " and after not programmed\n";
                end = "no ident left past " + std::to_string(IdentMax());
            }
        }
        if (!portFailed_.empty()) {
            // The cable is gone: no radio after this one can be reached.
            if (k < radios)
                c_.err << c_.program << ": the port failed: radio " << k + 1 << " of " << radios
                       << " and after not programmed\n";
            end = portFailed_;
        }
        if (outClosed_ && end.empty() && k < radios) end = "standard output closed";
    }
    Summary(end);
    return failed_ > 0 || !end.empty() ? kExitFailed : kExitOk;
}

}  // namespace

int RunProgramMode(CliContext& c, frame::Program& prog) {
    ProgramMode mode(c, prog);
    return mode.Run();
}

}  // namespace vtr::cli
