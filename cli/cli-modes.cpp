// The table of the command-line modes: what each takes and which function runs it. The modes
// that answer without the machine come first, as the usage text lists them.
#include "cli/cli-run.h"
#include "cli/engterm-download-mode.h"
#include "cli/ports-mode.h"
#include "cli/program-mode.h"
#include "cli/read-mode.h"
#include "cli/register-query.h"
#include "cli/register-setup-mode.h"
#include "cli/reprogram-mode.h"

namespace vtr::cli {

namespace {

// The rows of the modes that answer without the machine: --ports as `ports` answers it, the
// register's look-ups and its set-up.
std::vector<ModeEntry> Answers(int (*ports)(const AnswerContext&)) {
    return {
        {.name = "--ports", .usage = kPortsUsage, .check = CheckPortsArgs, .answer = ports},
        {.name = "--register",
         .usage = kRegisterNewestUsage,
         .check = CheckRegisterArgs,
         .answer = RunRegisterMode},
        {.name = "--register-find",
         .values = 1,
         .usage = kRegisterFindUsage,
         .check = CheckRegisterArgs,
         .answer = RunRegisterMode,
         .valueKinds = {ArgKind::kText}},
        {.name = "--register-csv",
         .values = 1,
         .options = {{"--force", false}},
         .usage = kRegisterCsvUsage,
         .check = CheckRegisterArgs,
         .answer = RunRegisterMode,
         .valueKinds = {ArgKind::kFile},
         .optionsAmongValues = true},
        {.name = "--register-setup",
         .values = 1,
         .options = {{"--bench-role", true, ArgKind::kText}},
         .usage = kRegisterSetupUsage,
         .check = CheckRegisterSetupArgs,
         .answer = RunRegisterSetup,
         .valueKinds = {ArgKind::kText},
         .optionsAmongValues = true},
    };
}

// `first` followed by `then`.
std::vector<ModeEntry> Joined(std::vector<ModeEntry> first, const std::vector<ModeEntry>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

}  // namespace

const std::vector<ModeEntry>& ProgrammerModes() {
    static const std::vector<ModeEntry> modes = Joined(
        Answers(RunProgrammerPorts),
        {
            {.name = "--read",
             .options = {{"--json", false}},
             .usage = "  --read [--json]    read the connected radio as the R option does: its "
                      "details one a\n"
                      "                     line (\"Serial Number: 123456\"), or one JSON object\n",
             .programmer = RunRead},
            {.name = "--program",
             .options = ProgramModeOptions(),
             .usage = kProgramModeUsage,
             .programmer = RunProgramMode},
            {.name = "--reprogram",
             .values = 1,
             .options = {{"--force", false}},
             .usage = "  --reprogram ID [--force]\n"
                      "             sends the B and D payloads of register record ID (its UUID, "
                      "or its\n"
                      "             first 8 or more hex digits) again, to the radio of that "
                      "record only\n",
             .programmer = RunReprogram,
             .valueKinds = {ArgKind::kText}},
            {.name = "--restore",
             .values = 1,
             .options = {{"--force", false}},
             .usage = "  --restore ID [--force]\n"
                      "             puts back the block the radio had before the run of record "
                      "ID (its\n"
                      "             backup) as B alone; the network part (D) is not restored\n"
                      "             (both with --force: to a radio of another serial, and over "
                      "another\n"
                      "             radio's hold on the ident)\n",
             .programmer = RunRestore,
             .valueKinds = {ArgKind::kText}},
        });
    return modes;
}

const std::vector<ModeEntry>& EngtermModes() {
    static const std::vector<ModeEntry> modes =
        Joined(Answers(RunEngtermPorts),
               {
                   {.name = "--download",
                    .values = 2,
                    .options = {{"--zeta", false}},
                    .usage = "  --download C|T|N|H NAME [--zeta]\n"
                             "             download NAME.SRF into the unit as the menu's option "
                             "C, T, N or H does;\n"
                             "             progress on standard error (--zeta: each block's hex "
                             "line instead)\n",
                    .engterm = RunEngtermDownload,
                    .valueKinds = {ArgKind::kImageLetter, ArgKind::kImageName}},
               });
    return modes;
}

}  // namespace vtr::cli
