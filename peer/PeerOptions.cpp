/*
 * Builds a CLI11 parser with one subcommand per role and turns the argument list into either
 * filled options or an exit status. Every subcommand writes into the same options object, which
 * works because exactly one of them may be chosen in a run. The arguments are first put in order
 * and their first word is checked, then CLI11 parses them, and last comes the one rule it was not
 * given: an upload needs a source of records. Help and version text goes to stdout, error messages
 * with the usage to stderr.
 */
#include "peer/PeerOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include <CLI/CLI.hpp>

#include "template/Version.h"

namespace kesta::peer {
namespace {

constexpr const char* kFooter =
    "The first line on stdout is the device to give to KESTA_COM1 or --port.";

// The options every role takes, declared on the role's own subcommand.
void addCommonOptions(CLI::App& app, PeerOptions& o) {
    // Leaves the target empty unless the option is given, because 0 is a real value here:
    // "--silent-after 0" is silent from the start, while no option at all never goes silent. The
    // inner callback runs during the parse and holds a reference to the target, so the options
    // object must live until then.
    auto optionalCount = [&app](const char* name, std::optional<std::uint32_t>& target,
                                const char* help) {
        app.add_option_function<std::uint32_t>(
               name, [&target](std::uint32_t k) { target = k; }, help)
            ->type_name("K");
    };
    app.add_option("--device", o.devicePath, "use this device instead of a new pseudo-terminal")
        ->type_name("PATH");
    app.add_option("--speed", o.speed, "line speed set on --device (default 115200)")
        ->type_name("BPS")
        ->check(CLI::Range(1u, 4294967295u));
    app.add_option("--seed", o.seed, "seed of the fault options (default 1)")->type_name("N");
    optionalCount("--full-at", o.fullAt, "answer \"FULL\" to packet or line K (counted from 0)");
    optionalCount("--silent-after", o.silentAfter,
                  "stop answering (or sending) after K packets, lines or records");
    app.add_option("--drop", o.dropRate, "lose this share of bytes in both directions (0 to 1)")
        ->type_name("RATE")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--corrupt", o.corruptRate,
                   "alter this share of bytes in both directions (0 to 1)")
        ->type_name("RATE")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--lose-ack", o.loseAckRate, "lose this share of \"ACK\" answers (0 to 1)")
        ->type_name("RATE")
        ->check(CLI::Range(0.0, 1.0));
    // The range starts at 1 because 0 is the field's own mark for no pace; leaving the option out
    // is how to get that.
    app.add_option("--pace", o.paceBps, "move bytes at this line speed, 10 bits a byte")
        ->type_name("BPS")
        ->check(CLI::Range(1u, 4294967295u));
    optionalCount("--pause-at", o.pauseAt,
                  "stop before packet, line or record K (counted from 0), then go on; an "
                  "upload counts \"OVER\" as the record after the last");
    app.add_option("--pause-ms", o.pauseMs, "how long the stop at --pause-at lasts (default 3000)")
        ->type_name("MS");
    app.add_option("--link", o.linkPath,
                   "also make PATH a symbolic link to the pseudo-terminal (removed at exit)")
        ->type_name("PATH");
    app.add_option("--trace", o.tracePath,
                   "write every byte of both directions, with its time, to FILE")
        ->type_name("FILE");
    app.add_option("--timeout-ms", o.timeoutMs,
                   "end a run that hears nothing for MS (default 30000)")
        ->type_name("MS")
        ->check(CLI::Range(1u, 4294967295u));
}

// --count, --record-format and --start-at beside --records; an upload needs one of --records
// and --count.
void addRecordOptions(CLI::App& app, PeerOptions& o, CLI::Option* records) {
    // Goes through a callback so that the optional records whether the option was given. Excluding
    // --records makes the parse fail when both are present, so there is one source of records at
    // most.
    CLI::Option* count = app.add_option_function<std::uint32_t>(
                                "--count", [&o](std::uint32_t n) { o.recordCount = n; },
                                "make N numbered records instead of reading --records")
                             ->type_name("N")
                             ->excludes(records);
    records->excludes(count);
    app.add_option("--record-format", o.recordFormat,
                   "the text of each --count record, \"{n}\" standing for its number counted "
                   "from 1 (default REC{n})")
        ->type_name("TEXT")
        ->needs(count)
        ->check([](const std::string& v) -> std::string {
            // A CLI11 check refuses the value by returning a message and accepts it by returning
            // an empty string.
            if (v.find('\r') != std::string::npos) return "a record cannot hold a CR";
            // The longest number a count can give is ten digits.
            std::string longest = v;
            // Works on a copy, so the format keeps its "{n}". Each pass removes one "{n}" and puts
            // in only digits, so the loop ends. With one "{n}", 241 other bytes make 251 and pass,
            // while 242 make 252 and are refused.
            for (std::size_t at; (at = longest.find("{n}")) != std::string::npos;)
                longest.replace(at, 3, "4294967295");
            if (longest.size() > 251) return "a record is at most 251 bytes";
            return {};
        });
    app.add_option("--start-at", o.startAt,
                   "begin with record K (counted from 0), as after a broken upload")
        ->type_name("K");
}

// The end of a run that only printed its help or version: 1 when that could not be written.
int finishPrinting() {
    // Output to stdout may sit in the buffer until the flush, so a full disk can show only here;
    // ferror also catches a write that failed earlier.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "t20-peer: cannot write the output: %s\n", std::strerror(errno));
    return 1;
}

}  // namespace

// Needs argc of at least 1, since the arguments are copied from argv + 1 onwards. The options are
// present in the result only when the status is 0 and there is a role to run.
PeerCommandLine parsePeerCommandLine(int argc, const char* const* argv) {
    PeerOptions o;
    CLI::App app{"the terminal's side of every transfer, over a pseudo-terminal or a port",
                 "t20-peer"};
    app.set_version_flag("--version", std::string(kVersion));
    app.require_subcommand(1);
    app.footer(kFooter);
    // One row for each role that needs just an output file. `file` points into the options, and
    // both rows can share outPath since only one role is parsed.
    struct RoleCommand {
        Role role;
        const char* name;
        const char* help;
        const char* fileOption;
        std::string* file;
        const char* fileHelp;
    };
    const RoleCommand roles[] = {
        {Role::ReceiveProgram, "receive-program", "take a program download", "--out", &o.outPath,
         "write the image to FILE"},
        {Role::ReceiveLookup, "receive-lookup", "take a lookup file download", "--out", &o.outPath,
         "write its lines to FILE"},
    };
    // Keyed by the subcommand's address, which stays valid because `app` owns its subcommands
    // until this function returns.
    std::map<const CLI::App*, Role> roleOf;
    for (const RoleCommand& r : roles) {
        CLI::App* sub = app.add_subcommand(r.name, r.help);
        sub->add_option(r.fileOption, *r.file, r.fileHelp)->type_name("FILE")->required();
        addCommonOptions(*sub, o);
        sub->footer(kFooter);
        roleOf[sub] = r.role;
    }
    CLI::App* upload = app.add_subcommand("upload", "send the lines of a file as data records");
    // Not marked as required, unlike the files of the receiving roles, because --count can take
    // its place; that is checked after the parse.
    CLI::Option* records =
        upload->add_option("--records", o.recordsPath, "the records to send, one a line");
    records->type_name("FILE");
    addRecordOptions(*upload, o, records);
    addCommonOptions(*upload, o);
    upload->footer(kFooter);
    roleOf[upload] = Role::Upload;
    CLI::App* serve = app.add_subcommand(
        "serve", "answer transfer after transfer of any kind until stopped (also --serve)");
    CLI::Option* served =
        serve->add_option("--records", o.recordsPath, "the records an upload sends, one a line")
            ->type_name("FILE");
    addRecordOptions(*serve, o, served);
    serve
        ->add_option("--out-dir", o.outDir,
                     "where program.img and lookup.txt are written (default .)")
        ->type_name("DIR");
    addCommonOptions(*serve, o);
    serve->footer(kFooter);
    roleOf[serve] = Role::Serve;
    // "--serve" anywhere stands for the serve role.
    std::vector<std::string> args(argv + 1, argv + argc);
    // The word moves to the front, where a role is expected: "--seed 3 --serve" becomes "serve
    // --seed 3".
    if (auto it = std::find(args.begin(), args.end(), "--serve"); it != args.end()) {
        args.erase(it);
        args.insert(args.begin(), "serve");
    }
    // A first word that names no role, or no option of its own, is named in the message
    // (CLI11 would only say that a role is required).
    if (!args.empty()) {
        const std::string& first = args.front();
        const bool option = first.starts_with("-");
        // With an empty filter this returns every declared subcommand; the call without an
        // argument, used after the parse, returns only those found on the command line.
        const std::vector<CLI::App*> subs = app.get_subcommands({});
        // The conditional covers the whole chain of comparisons: a word starting with "-" is
        // compared with the three top-level options, any other word with the role names. An empty
        // command line skips this and fails in the parse for want of a role.
        const bool known = option ? first == "-h" || first == "--help" || first == "--version"
                                  : std::any_of(subs.begin(), subs.end(), [&](const CLI::App* sub) {
                                        return sub->get_name() == first;
                                    });
        if (!known) {
            std::fprintf(stderr, "t20-peer: unknown %s \"%s\"\n%s", option ? "option" : "role",
                         first.c_str(), app.help().c_str());
            return {std::nullopt, 2};
        }
    }
    std::reverse(args.begin(), args.end());  // CLI11 takes a vector in reverse order
    try {
        // Help and version requests arrive as exceptions derived from ParseError, so their
        // handlers must stay ahead of the general one, or they would end with status 2.
        app.parse(args);
    } catch (const CLI::CallForHelp&) {
        // Help asked for after a role shows that role's options; before any role it shows the
        // general text.
        const std::vector<CLI::App*> chosen = app.get_subcommands();
        std::fputs((chosen.empty() ? app.help() : chosen.back()->help()).c_str(), stdout);
        return {std::nullopt, finishPrinting()};
    } catch (const CLI::CallForVersion&) {
        std::printf("t20-peer %.*s\n", static_cast<int>(kVersion.size()), kVersion.data());
        return {std::nullopt, finishPrinting()};
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "t20-peer: %s\n%s", e.what(), app.help().c_str());
        return {std::nullopt, 2};
    }
    // A parse that returns has found exactly one subcommand, so back() has an element and the map
    // holds its role.
    o.role = roleOf.at(app.get_subcommands().back());
    // Tests whether a count was given, not its value, so "--count 0" passes. Serve may start with
    // neither source.
    if (o.role == Role::Upload && o.recordsPath.empty() && !o.recordCount) {
        std::fprintf(stderr, "t20-peer: upload needs --records FILE or --count N\n%s",
                     app.get_subcommands().back()->help().c_str());
        return {std::nullopt, 2};
    }
    return {o, 0};
}

}  // namespace kesta::peer
