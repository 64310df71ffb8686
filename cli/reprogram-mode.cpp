#include "cli/reprogram-mode.h"

#include <optional>
#include <ostream>
#include <string>

#include "cli/mode-error.h"
#include "fleet/fleet-variant.h"
#include "fleet/payloads.h"
#include "fleet/programming-run.h"
#include "link/reply-fields.h"
#include "platform/errors.h"
#include "text/printable-text.h"
#include "wire/reply-form.h"

namespace vtr::cli {

namespace {

enum class Kind { kReprogram, kRestore };

// The run's progress on standard error; the mistake goes into the result line.
class Progress : public fleet::RunObserver {
  public:
    explicit Progress(CliContext& c) : c_(c) {}
    void Interrogating() override {
        c_.err << c_.program << ": interrogating the radio\n" << std::flush;
    }
    void RadioFound(const std::string&) override { found_ = true; }
    void Programming(const std::string& version, const std::string& serial) override {
        c_.err << c_.program << ": programming radio " << frame::Printable(serial) << " (software "
               << frame::Printable(version) << ")\n"
               << std::flush;
    }
    void Mistake(const std::string&) override {}

    // The interrogation was answered.
    bool Found() const { return found_; }

  private:
    CliContext& c_;
    bool found_ = false;
};

// The payload of the record's line "B ..." or "D ...", when it has exactly one and it is a
// payload.
std::optional<std::string> PayloadOf(const reg::Record& r, char letter) {
    std::optional<std::string> found;
    for (size_t at = 0; at <= r.payloads.size();) {
        size_t end = r.payloads.find('\n', at);
        if (end == std::string::npos) end = r.payloads.size();
        const std::string line = r.payloads.substr(at, end - at);
        if (line.size() >= 2 && line[0] == letter && line[1] == ' ') {
            if (found) return std::nullopt;
            found = line.substr(2);
        }
        at = end + 1;
    }
    if (found && !fleet::IsPayload(*found)) return std::nullopt;
    return found;
}

// The block the radio kept before the record's run: positions 6-259 of its A reply, when that
// reply was a well-formed image.
std::optional<std::string> BackupOf(const reg::Record& r) {
    constexpr size_t kFirst = 5;  // position 6; position 1 is the start character
    if (frame::FormOf('A', r.backup) != frame::ReplyForm::kWellFormed ||
        r.backup.size() < kFirst + fleet::kPayloadDigits)
        return std::nullopt;
    std::string block = r.backup.substr(kFirst, fleet::kPayloadDigits);
    if (!fleet::IsPayload(block)) return std::nullopt;
    return block;
}

// "record UUID (program, no-reply)": what a record without what is needed was, its operation
// and its result, so that the operator can choose another.
std::string WhatItWas(const reg::Record& r) {
    return "record " + r.uuid + " (" + r.operation + ", " + r.result + ")";
}

// The plan of the run; a ModeError when the record cannot give one.
fleet::RunPlan PlanOf(CliContext& c, const reg::Record& r, Kind kind) {
    if (r.program != c.program)
        throw ModeError{"record " + r.uuid +
                        (r.program.empty()
                             ? " names no program"
                             : " is a " + r.program + " record: run it with " + r.program)};
    fleet::RunPlan plan;
    if (kind == Kind::kReprogram) {
        const std::optional<std::string> b = PayloadOf(r, 'B'), d = PayloadOf(r, 'D');
        if (!b || !d) throw ModeError{WhatItWas(r) + " carries no B and D payloads to send again"};
        plan.block = *b;
        plan.network = *d;
        // Sent from the files the record names, as they were then.
        plan.fleetFile = r.fleetFile;
        plan.fleetSha256 = r.fleetSha256;
        plan.networkFile = r.networkFile;
        plan.networkSha256 = r.networkSha256;
    } else {
        const std::optional<std::string> block = BackupOf(r);
        if (!block) throw ModeError{WhatItWas(r) + " carries no backup of the block"};
        plan.block = *block;
        plan.operation = "restore";
    }
    plan.ident = *link::BlockIdent(plan.block);
    return plan;
}

// "ident 5/1234 of TEST": the network name without its padding, a character that cannot be
// shown as "?".
std::string IdentNamed(const reg::IdentKey& key) {
    std::string name = key.networkName;
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    for (char& ch : name)
        if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126) ch = '?';
    return "ident " + std::to_string(key.prefix) + "/" + std::to_string(key.ident) +
           (name.empty() ? "" : " of " + name);
}

// The radio by the serial it told, as it can be shown.
std::string RadioNamed(const std::string& serial) {
    return serial.empty() ? "a radio that tells no serial" : "radio " + frame::Printable(serial);
}

int Run(CliContext& c, frame::Program& program, Kind kind) {
    const std::string mode = kind == Kind::kReprogram ? "--reprogram" : "--restore";
    if (!c.registry)
        throw ModeError{"the register is off (site.cfg register = off): " + mode +
                        " takes its record from the register"};
    const reg::SiteRegister::Found found = c.registry->FindRecord(c.args.values[0]);
    if (!found.record) throw ModeError{found.why};
    const reg::Record& record = *found.record;
    fleet::RunPlan plan = PlanOf(c, record, kind);

    const bool force = c.args.Has("--force");
    // To the record's radio the payloads go as they are; forced to another, mobprog's B takes
    // that radio's serial and check byte.
    plan.tailKept = !force;
    if (!force)
        plan.refuseRadio = [&record](const std::string& serial) -> std::string {
            // A record that names no radio matches none, not every radio that tells no serial.
            if (record.serial.empty())
                return "the record names no radio serial, so " + RadioNamed(serial) +
                       " cannot be told to be its radio: nothing sent; --force sends it anyway";
            if (serial == record.serial) return "";
            return RadioNamed(serial) + " is not the radio of the record (" +
                   frame::Printable(record.serial) + "): nothing sent; --force sends it anyway";
        };
    const fleet::HeldIdentAnswer answer = [&c, force](const std::string& question) {
        c.err << c.program << ": " << question << ": "
              << (force ? "yes (--force)" : "no; --force programs anyway") << "\n";
        return force;
    };

    const fleet::FleetVariant& variant = fleet::FleetVariantOf(program.profile.variant);
    const std::string what = (kind == Kind::kReprogram ? "reprogram " : "restore ") + record.uuid +
                             ": " + IdentNamed(plan.ident);
    fleet::RadioIdentity radio;
    Progress progress(c);
    fleet::RunOutcome outcome;
    try {
        outcome = fleet::RecordedProgrammingRun(program, variant, plan, radio, progress, answer);
    } catch (const Terminated&) {
        c.out << what << ": " << RadioNamed(radio.serial)
              << ": interrupted - the radio's state is unknown\n";
        throw;
    } catch (const RunError& e) {
        frame::FinishInterrupted(program.records, e, e.what());
        c.out << what << ": " << RadioNamed(radio.serial) << ": " << frame::PortErrorResult(e)
              << " - " << frame::Printable(e.detail()) << " - the radio's state is unknown\n";
        return kExitFailed;
    }

    c.out << what << ": " << (progress.Found() ? RadioNamed(radio.serial) : "no radio") << ": "
          << frame::Printable(outcome.result);
    if (outcome.result == fleet::kRunRefused && outcome.mistake.empty())
        c.out << " - the ident is another radio's; --force programs anyway";
    else if (outcome.result != fleet::kRunOk)
        c.out << " - " << frame::Printable(outcome.shown);
    const bool blockAccepted =
        outcome.result == fleet::kRunOk || outcome.result.rfind("verify-", 0) == 0;
    if (kind == Kind::kRestore && blockAccepted)
        c.out << " - the network part (D) was not restored";
    c.out << "\n";
    return outcome.result == fleet::kRunOk ? kExitOk : kExitFailed;
}

}  // namespace

int RunReprogram(CliContext& c, frame::Program& program) {
    return Run(c, program, Kind::kReprogram);
}

int RunRestore(CliContext& c, frame::Program& program) {
    return Run(c, program, Kind::kRestore);
}

}  // namespace vtr::cli
