/*
 * Runs one command-line mode against the rig and hands back its exit status and what it wrote. The
 * overloads narrow to the last one: the first turns the answers into a stream, the second collects
 * standard output into the result, and the third picks the mode by the first argument, parses the
 * arguments and runs it. A mode that is not found or arguments that do not parse return before the
 * registry is opened.
 */
#include "tests/scenario/cli-harness.h"

namespace vtr::test {

ModeRun RunModeOnRig(Rig& rig, const std::string& program, const frame::Profile* profile,
                     const std::vector<cli::ModeEntry>& modes, const std::vector<std::string>& args,
                     const std::string& answers) {
    std::istringstream in(answers);
    return RunModeOnRig(rig, program, profile, modes, args, in);
}

ModeRun RunModeOnRig(Rig& rig, const std::string& program, const frame::Profile* profile,
                     const std::vector<cli::ModeEntry>& modes, const std::vector<std::string>& args,
                     std::istream& in) {
    std::ostringstream out;
    ModeRun run = RunModeOnRig(rig, program, profile, modes, args, in, out);
    run.out = out.str();
    return run;
}

ModeRun RunModeOnRig(Rig& rig, const std::string& program, const frame::Profile* profile,
                     const std::vector<cli::ModeEntry>& modes, const std::vector<std::string>& args,
                     std::istream& in, std::ostream& out) {
    ModeRun run;
    std::ostringstream err;
    const cli::ModeEntry* mode = args.empty() ? nullptr : cli::FindMode(modes, args[0]);
    std::string why;
    std::optional<int> port;
    std::optional<cli::CliArgs> parsed;
    if (!mode) why = "no such mode";
    if (mode) parsed = cli::ParseModeArgs(*mode, args, port, why);
    if (!parsed) {
        run.status = cli::kExitUsage;
        run.err = program + ": " + why + "\n";
        return run;
    }
    frame::Kit kit(rig.platform);
    {
        rig.OpenRegistry();
        cli::CliContext c{
            program, *parsed, out, err, in, rig.site, rig.platform, kit, rig.registry.get(), port};
        run.status = cli::RunModeOn(c, profile, *mode);
    }
    // Closing takes the mode's status and may hand back another, and it can still write to err, so
    // err is copied into the result only afterwards.
    run.status = cli::CloseRegister(rig.registry.get(), run.status, err);
    run.err = err.str();
    return run;
}

}  // namespace vtr::test
