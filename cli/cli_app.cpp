/*
 * Turns an argument list into the run of a single command and its exit code. runCli wraps the
 * caller's two streams in counting buffers and hands them to runCommandLine, which builds a CLI11
 * parser from the kCommands table. The configure functions of that table bind each option to a
 * member of one shared CliOptions, so parsing fills the very struct that the command's run
 * function reads afterwards. Exceptions are caught at two levels: around the command in runCaught,
 * and around the whole run in runCli. Back in runCli, the counts tell whether a failing run has
 * printed anything at all.
 */
#include "cli/cli_app.h"

#include "cli/commands.h"
#include "cli/tool_messages.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>

#ifndef VEXILON_VERSION
// Stands in when the build defines no version. It has to be a string literal, since it is appended
// to a std::string for --version.
#define VEXILON_VERSION "0"
#endif

namespace vexilon {

namespace {

// Shared by the commands that only read the ROM, show and export; the others spell out their codes
// in their own footers.
constexpr const char* kPatchExitCodes =
    "Exit codes: 0 success, 1 the action failed, 2 usage error or a PATCH that does not apply.";

// An empty file name would read as "no such option" further on: an apply would then patch the
// rom in place, and an export would print instead.
const CLI::Validator kFileName(
    [](const std::string& name) { return name.empty() ? std::string(tool::kNoFileName) : ""; }, "");

// One instance lives in runCommandLine for the whole run. CLI11 keeps references to these members
// from the configure step until the parse, so the struct must neither move nor die in between.
// Only the members of the command that was named are filled; the rest keep their defaults.
struct CliOptions {
    ShowOptions show;
    ExportOptions exportFields;
    ApplyOptions apply;
    DiffOptions diff;
    RestoreOptions restore;
};

// --ips and --bps, which exclude each other; `what` ends each one's help.
std::pair<CLI::Option*, CLI::Option*> addPatchOutputs(CLI::App& command, std::string& ips,
                                                      std::string& bps, const std::string& what) {
    // The parser writes into ips and bps through the references given here. Both must therefore
    // belong to the CliOptions of the run and not to a local of the caller.
    CLI::Option* ipsOption = command.add_option("--ips", ips, "write an IPS patch " + what)
                                 ->type_name("OUT.ips")
                                 ->check(kFileName);
    CLI::Option* bpsOption = command.add_option("--bps", bps, "write a BPS patch " + what)
                                 ->type_name("OUT.bps")
                                 ->check(kFileName);
    // The exclusion holds both ways, so naming both outputs is a parse error. With kFileName
    // refusing empty names, at most one of the two strings is non-empty after a parse, and a
    // command can tell the patch kind by which one is set.
    ipsOption->excludes(bpsOption);
    // Handed back so that a caller with a further output can exclude it against both; apply does
    // this with -o, while diff has no other output and drops the pair.
    return {ipsOption, bpsOption};
}

// An IPS patch whose records fall on the other revision's stats is refused unless asked for.
void addAcrossRevisions(CLI::App& command, bool& across) {
    command.add_flag("--across-revisions", across,
                     "take the fields of an IPS patch made for the other revision by id");
}

// Shows the values as a patch would make them, leaving the ROM's file as it is.
void addPatchOption(CLI::App& command, std::string& patch, bool& across) {
    command
        .add_option("--patch", patch, "ROM as an IPS or BPS patch would make it, ROM left alone")
        ->type_name("PATCH")
        ->check(kFileName);
    addAcrossRevisions(command, across);
}

void configureShow(CLI::App& command, CliOptions& options) {
    command.add_option("ROM", options.show.rom, "the .nes file")->required();
    addPatchOption(command, options.show.patch, options.show.acrossRevisions);
    command.footer(kPatchExitCodes);
}

void configureExport(CLI::App& command, CliOptions& options) {
    ExportOptions& o = options.exportFields;
    command.add_option("ROM", o.rom, "the .nes file")->required();
    // Without the option the string stays empty, which the command takes as the wish to go by the
    // file's ending. IsMember compares exactly, so "JSON" in capitals is a usage error.
    command
        .add_option("--format", o.format,
                    "json or csv (default: from the ending of FILE, else json)")
        ->check(CLI::IsMember({"json", "csv"}));
    command.add_option("-o,--output", o.output, "write to FILE instead of standard output")
        ->type_name("FILE")
        ->check(kFileName);
    addPatchOption(command, o.patch, o.acrossRevisions);
    command.footer(kPatchExitCodes);
}

void configureApply(CLI::App& command, CliOptions& options) {
    ApplyOptions& o = options.apply;
    command.add_option("ROM", o.rom, "the .nes file, patched in place unless told otherwise")
        ->required();
    // Takes every positional after ROM, and the check runs on each one. The order typed is kept in
    // the vector, and that order is what decides which input counts as the later one under
    // --prefer-last.
    command
        .add_option("STATS", o.stats,
                    "stats documents (.json, .csv) or IPS/BPS patches, one or more")
        ->required()
        ->check(kFileName);
    command
        .add_option("--format", o.format,
                    "json or csv for every document (default: from the ending of each name)")
        ->check(CLI::IsMember({"json", "csv"}));
    CLI::Option* output =
        command.add_option("-o,--output", o.output, "write the patched rom to a new file")
            ->type_name("OUT.nes")
            ->check(kFileName);
    const auto [ips, bps] = addPatchOutputs(command, o.ips, o.bps, "instead of patching the rom");
    // Together with the exclusion inside addPatchOutputs this leaves at most one output out of -o,
    // --ips and --bps. runApply relies on it: it looks at -o first and otherwise lets patchToFile
    // choose between the two patch names. None of the three means the ROM's own file is patched.
    output->excludes(ips)->excludes(bps);
    // Not excluded against the outputs. With both given, runApply still refuses an output that is
    // the ROM or an input, then lists the changes and writes no file.
    command.add_flag("--dry-run", o.dryRun,
                     "write nothing; list the fields whose stored value would change");
    command.add_flag("--prefer-last", o.preferLast,
                     "where STATS set a field to different values, take the later one's");
    addAcrossRevisions(command, o.acrossRevisions);
    command.footer(
        "STATS as JSON: {\"fields\": [{\"id\": 58, \"value\": 128}, ...]}; as CSV: a header with\n"
        "the columns id and value, then one line a field. Labels and the revision are not read.\n"
        "A JSON number is the field's decimal text; a JSON string and every CSV value are the\n"
        "field's text exactly as typed in the window (\"$1F\" is 31, \" 12\" is 12). Fields not\n"
        "listed keep the value loaded. A text that a bound rewrites is reported as \"bounded: "
        "...\".\n"
        "A STATS that begins with \"PATCH\" (IPS) or \"BPS1\" (BPS) is a patch, whatever its "
        "name:\n"
        "it sets the fields whose values it changes in ROM, which are listed as diff lists them.\n"
        "The bytes it changes outside the stats are counted in a last line \"and N bytes outside\n"
        "the stats not applied\" and left to a patcher, with exit code 0.\n"
        "A patch that rewrites the revision's signature, or an IPS patch whose bytes fall on the\n"
        "other revision's stats (\"made for revision A\"), is refused with exit code 2;\n"
        "--across-revisions takes the latter's fields by id: the values it gives a ROM of its own\n"
        "revision holding ROM's values are set in the same fields of ROM. A BPS patch applies\n"
        "only to the clean ROM it was made from.\n"
        "Several STATS are combined field by field: a field that two set to different values is\n"
        "listed with each one's value and nothing is written (exit code 2), unless --prefer-last\n"
        "takes the later one's and lists what it overrode.\n"
        "Exit codes: 0 success, 1 the action failed, 2 usage error, bad STATS input, a PATCH\n"
        "that does not apply or STATS in conflict.");
}

void configureDiff(CLI::App& command, CliOptions& options) {
    command.footer(
        "ROM_B is a patch when it begins with \"PATCH\" (IPS) or \"BPS1\" (BPS), whatever its "
        "name;\n"
        "it is applied to ROM_A in memory, and the bytes it changes that no stat table holds are\n"
        "counted in a last line \"and N bytes outside the stats\".\n"
        "--ips and --bps write the patch that gives ROM_A the stats of the ROM ROM_B and leaves\n"
        "every other byte of ROM_A as it is: a mod to share, made from a clean and a modded ROM.\n"
        "Exit codes as diff(1): 0 the same values, 1 some differ, 2 trouble (a patch that does\n"
        "not apply, or one that could not be written, included).");
    DiffOptions& o = options.diff;
    command.add_option("ROM_A", o.romA, "the first .nes file")->required();
    command.add_option("ROM_B", o.romB, "the second .nes file, or an IPS or BPS patch of ROM_A")
        ->required();
    addPatchOutputs(command, o.ips, o.bps, "of the stats from ROM_A to ROM_B");
    addAcrossRevisions(command, o.acrossRevisions);
}

void configureRestore(CLI::App& command, CliOptions& options) {
    command.add_option("ROM", options.restore.rom, "the .nes file")->required()->check(kFileName);
    command.add_flag("--keep", options.restore.keep, "keep ROM as it is, and its backup");
    command.footer(
        "A patch that has to rewrite ROM in place keeps a complete backup of it until the file\n"
        "is whole; one that was stopped on the way (killed, or the system went down) leaves it.\n"
        "Every command then refuses ROM, naming the backup, and apply exits with 2. restore\n"
        "puts the backup back as a patch writes, then removes it.\n"
        "restore --keep takes ROM as it is instead, and leaves the backup to you (exit code 0).\n"
        "Exit codes: 0 restored, 1 the action failed or there is nothing to restore.");
}

// Whatever ran out, no file was left half written: every write goes through a commit.
int outOfMemory(const CliContext& context, int code) {
    context.report(wordsOf(Fault::CantAllocate).toolText);
    return code;
}

// The function pointers are plain ones, so the table can hold only functions and lambdas without
// captures; whatever a command needs must come through CliOptions and CliContext.
struct CommandEntry {
    const char* name;
    const char* summary;
    void (*configure)(CLI::App&, CliOptions&);
    int (*run)(const CliOptions&, const CliContext&);
    // The exit code of a run that could not be done, such as one that ran out of memory: diff's
    // trouble is 2.
    int failureCode = kExitFailure;
};

// The order here is the order in which the commands are added to the parser. The size in the type
// has to follow the entries: too small does not compile, too large leaves an entry whose name is
// null. Only diff sets its own failure code, because its 1 already means that values differ.
const std::array<CommandEntry, 5> kCommands{{
    {"show", "print the revision, size, CRC32, SHA-1 and every value of ROM", configureShow,
     [](const CliOptions& o, const CliContext& c) { return runShow(o.show, c); }},
    {"export", "print every field of ROM, ascending by id, as JSON or CSV", configureExport,
     [](const CliOptions& o, const CliContext& c) { return runExport(o.exportFields, c); }},
    {"apply", "set the fields that STATS set and patch ROM as \"patch rom\" does", configureApply,
     [](const CliOptions& o, const CliContext& c) { return runApply(o.apply, c); }},
    {"diff", "list the fields that differ from ROM_A in ROM_B, a ROM or a patch", configureDiff,
     [](const CliOptions& o, const CliContext& c) { return runDiff(o.diff, c); }, kExitUsage},
    {"restore", "put ROM back as it was before a patch that was stopped half way", configureRestore,
     [](const CliOptions& o, const CliContext& c) { return runRestore(o.restore, c); }},
}};

// Runs the command; an error that no command expected ends it with the command's failure code, and
// is told.
int runCaught(const CommandEntry& entry, const CliOptions& options, const CliContext& context) {
    // std::bad_alloc derives from std::exception, so its handler has to come first to be reached.
    try {
        return entry.run(options, context);
    } catch (const std::bad_alloc&) {
        return outOfMemory(context, entry.failureCode);
    } catch (const std::exception& e) {
        context.report(tool::unexpectedError(e.what()));
    } catch (...) {
        context.report(tool::kUnexpectedError);
    }
    return entry.failureCode;
}

int runCommandLine(const std::vector<std::string>& args, const CliContext& context) {
    CLI::App app("The stats of a Vexilon ROM, read and patched as the editor's window does.",
                 std::string(kToolName));
    app.set_version_flag("--version", std::string(kToolName) + " " + VEXILON_VERSION);
    // Exactly one command: a run that names none fails in the parse and ends as a usage error.
    app.require_subcommand(1);
    // On Windows CLI11 would read "/path/a.nes" as an option; paths there take either slash, and
    // options are --long and -s on every system. Subcommands made after this inherit it.
    app.allow_windows_style_options(false);
    app.footer("Exit codes: 0 success, 1 the action failed, 2 usage error, bad STATS input, a\n"
               "PATCH that does not apply or STATS in conflict; diff: 0 same, 1 different, 2\n"
               "trouble. Run a command with --help for its options.");

    // A run names its command first; only that one's options are built, as the others' would
    // only be torn down again. Help and a first word that names no command see them all.
    const auto named = std::find_if(kCommands.begin(), kCommands.end(), [&](const auto& entry) {
        // For {"apply", "a.nes", "m.json"} this finds the apply entry, so configureApply alone
        // runs. For {} or {"--version"} nothing matches, the search gives end(), and every command
        // is configured.
        return !args.empty() && args.front() == entry.name;
    });
    // Declared outside the loop because the parser writes into it during the parse below, long
    // after the configure calls have returned.
    CliOptions options;
    std::vector<std::pair<CLI::App*, const CommandEntry*>> commands;
    for (const CommandEntry& entry : kCommands) {
        // Every command is added with its name and summary, even one whose options are left out.
        // The pointer stays valid because the app owns its subcommands until it is destroyed.
        CLI::App* command = app.add_subcommand(entry.name, entry.summary);
        if (named == kCommands.end() || named == &entry) {
            entry.configure(*command, options);
        }
        commands.emplace_back(command, &entry);
    }

    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // CLI11 reports through exceptions, and not only errors: a request for help or for the version
    // leaves the parse the same way, with the exit code Success.
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            (void)app.exit(e, context.out, context.err);
            return kExitSuccess;
        }
        // CLI11 has exit codes of its own for each kind of parse error; they are replaced by the
        // tool's single usage code, 2.
        context.report(e.what());
        context.err << tool::kRunWithHelp << '\n';
        return kExitUsage;
    }
    // The parse has succeeded, so one of these commands is marked as parsed and its entry tells
    // what to run.
    for (const auto& [command, entry] : commands) {
        if (command->parsed()) {
            return runCaught(*entry, options, context);
        }
    }
    return kExitUsage;
}

// Passes everything written on to the stream's own buffer, and counts it.
class CountingBuffer final : public std::streambuf {
public:
    // The target is borrowed: it must outlive this buffer, and it is neither flushed nor freed
    // here. No put area is set up, so nothing is held back; single characters arrive in overflow
    // and longer texts in xsputn.
    explicit CountingBuffer(std::streambuf* target) : m_target(target) {}

    // Characters the target accepted, which may still wait in its own buffer and need not have
    // reached a file or terminal.
    [[nodiscard]] std::streamsize written() const { return m_written; }

protected:
    int_type overflow(int_type byte) override {
        // An end-of-file argument carries no character to write. The answer must be something
        // other than end-of-file, since that value would signal failure.
        if (traits_type::eq_int_type(byte, traits_type::eof())) {
            return traits_type::not_eof(byte);
        }
        // A character the target refuses is not counted, and the end-of-file returned makes the
        // stream above mark itself bad.
        if (traits_type::eq_int_type(m_target->sputc(traits_type::to_char_type(byte)),
                                     traits_type::eof())) {
            return traits_type::eof();
        }
        ++m_written;
        return byte;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        const std::streamsize put = m_target->sputn(text, count);
        // Counts what was taken, not what was asked: if the target takes 3 of 5 characters, the
        // count grows by 3, and the short result lets the stream above see the failure.
        m_written += put;
        return put;
    }
    // Without this a flush of the wrapping stream would stop here and never reach the real one.
    int sync() override { return m_target->pubsync(); }

private:
    std::streambuf* m_target;
    std::streamsize m_written = 0;
};

} // namespace

int runCli(const std::vector<std::string>& args, const CliContext& context) {
    // Every failure says what failed: a run that would end with a failure's code without having
    // printed a word says so in its stead.
    CountingBuffer outCount(context.out.rdbuf());
    CountingBuffer errCount(context.err.rdbuf());
    std::ostream out(&outCount);
    std::ostream err(&errCount);
    // Formatted as the streams were, the error stream still flushing the output first.
    out.copyfmt(context.out);
    err.copyfmt(context.err);
    // copyfmt also copies the tie, which still points at the caller's stream. Moving it to the
    // wrapper keeps the flush before an error line, and a flush that fails is then marked on the
    // stream the commands print to.
    if (err.tie() == &context.out) {
        err.tie(&out);
    }
    const CliContext counted{out, err, context.files};
    // The code that stands when one of the last two handlers below ends the run, as those only
    // report.
    int code = kExitFailure;
    // Catches what runCaught does not surround, such as running out of memory while the parser is
    // being built.
    try {
        code = runCommandLine(args, counted);
    } catch (const std::bad_alloc&) {
        code = outOfMemory(counted, kExitFailure);
    } catch (const std::exception& e) {
        counted.report(tool::unexpectedError(e.what()));
    } catch (...) {
        counted.report(tool::kUnexpectedError);
    }
    // One character on either stream is enough to count as told. A run that ends with 2 and both
    // counts at 0 gets the general message, while its exit code stays 2.
    if (code != kExitSuccess && outCount.written() == 0 && errCount.written() == 0) {
        counted.report(tool::kFailedUntold);
    }
    return code;
}

} // namespace vexilon
