// kesta-cli lookup-build FILE.ATX --file N --from ITEMS.csv -o ITEMS.TXT: makes lookup file N
// of the design from a CSV file as spreadsheet programs export it. The findings go to stderr
// as "ITEMS.csv:LINE:COLUMN: warning: TEXT" (error with --strict, which then writes nothing).
// Exit status: 0 written, 1 not built (findings under --strict, a CSV that cannot be read as
// CSV, a definition or columns that cannot be used), 2 bad usage or a file that cannot be
// read or written.

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "data/CsvReader.h"
#include "data/LookupBuild.h"
#include "template/InputFile.h"

namespace kesta::cli {
namespace {

struct BuildArgs {
    std::string design, csv, output, columns, encoding, separator;  // separator: found when empty
    int file = 0;
    bool header = false, strict = false;
};

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa = {}, sb = {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

void printFinding(const std::string& csv, const data::LookupBuildFinding& f, bool strict) {
    std::string place = csv + ":" + std::to_string(f.line);
    if (f.column > 0) place += ":" + std::to_string(f.column);
    std::fprintf(stderr, "%s: %s: %s\n", place.c_str(), strict ? "error" : "warning",
                 f.text.c_str());
}

int runLookupBuild(const BuildArgs& a) {
    for (const std::string* input : {&a.design, &a.csv}) {
        if (a.output != "-" && sameFile(*input, a.output)) {
            std::fprintf(stderr, "kesta-cli: %s is an input file; choose another output file\n",
                         a.output.c_str());
            return kExitUsage;
        }
    }
    ApplicationTemplate t{};
    if (!loadTemplate(a.design, t)) return kExitUsage;
    auto bytes = readInputFile(a.csv);
    if (!bytes) {
        std::fprintf(stderr, "kesta-cli: cannot read %s: %s\n", a.csv.c_str(),
                     bytes.reason().c_str());
        return kExitUsage;
    }
    data::CsvOptions csvOptions;
    if (a.separator.empty()) {
        // A spreadsheet saves CSV with its locale's separator: the first lines tell which.
        if (const auto found = data::findSeparator(*bytes)) {
            csvOptions.separator = *found;
            std::fprintf(stderr, "kesta-cli: %s: separator %s found in the first lines\n",
                         a.csv.c_str(), data::separatorName(*found).c_str());
        }
    } else {
        csvOptions.separator = a.separator[0];
        // A separator that leaves every line whole, where another would split them, gives a
        // lookup file of one field a member: refused, with the one that fits.
        if (data::sameFieldCount(*bytes, csvOptions.separator) == 1) {
            for (char other : data::kSeparatorCandidates) {
                const std::size_t fields = data::sameFieldCount(*bytes, other);
                if (other == csvOptions.separator || fields < 2) continue;
                std::fprintf(stderr,
                             "kesta-cli: %s: --separator %s makes every line one field, but %s "
                             "splits the first lines into %zu fields; give --separator %s "
                             "(nothing written)\n",
                             a.csv.c_str(), data::separatorName(csvOptions.separator).c_str(),
                             data::separatorName(other).c_str(), fields,
                             other == '\t' ? "tab" : std::string(1, other).c_str());
                return kExitFailure;
            }
        }
    }
    if (a.encoding == "utf-8") csvOptions.encoding = data::CsvEncoding::Utf8;
    if (a.encoding == "latin-1") csvOptions.encoding = data::CsvEncoding::Latin1;
    auto table = data::readCsv(*bytes, csvOptions);
    if (!table) {
        std::fprintf(stderr, "kesta-cli: %s: %s\n", a.csv.c_str(), table.reason().c_str());
        return kExitFailure;
    }
    if (a.encoding.empty() && table->encoding == data::CsvEncoding::Latin1)
        std::fprintf(stderr, "kesta-cli: %s is not UTF-8 and is read as Latin-1\n", a.csv.c_str());

    data::LookupBuildOptions options;
    options.header = a.header;
    options.columns = a.columns;
    options.strict = a.strict;
    const data::LookupFormat format = data::lookupFormat(t, a.file);
    auto built = data::buildLookupFile(format, *table, options);
    if (!built) {
        std::fprintf(stderr, "kesta-cli: cannot build %s of %s: %s\n", format.name().c_str(),
                     a.design.c_str(), built.reason().c_str());
        return kExitFailure;
    }
    for (const auto& f : built->findings) printFinding(a.csv, f, a.strict);
    const std::string outName = a.output == "-" ? "the output" : a.output;
    if (a.strict && !built->findings.empty()) {
        std::fprintf(stderr, "kesta-cli: %s not written: %zu finding%s (--strict)\n",
                     outName.c_str(), built->findings.size(),
                     built->findings.size() == 1 ? "" : "s");
        return kExitFailure;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(built->bytes.data());
    if (!writeOutput(a.output, {data, built->bytes.size()})) return kExitUsage;
    std::fprintf(stderr, "kesta-cli: %s: %d member%s of %s\n", outName.c_str(), built->members,
                 built->members == 1 ? "" : "s", format.name().c_str());
    return kExitOk;
}

Runner setup(CLI::App& app) {
    auto a = std::make_shared<BuildArgs>();
    app.add_option("FILE", a->design, "the design (.ATX)")->required();
    app.add_option("--file", a->file, "the lookup file of the design, 1-3")
        ->type_name("N")
        ->required()
        ->check(CLI::Range(1, kLookupCount));
    app.add_option("--from", a->csv, "the CSV file (RFC 4180, UTF-8 or Latin-1)")
        ->type_name("ITEMS.csv")
        ->required();
    app.add_option("-o", a->output, "the lookup file to write; - for stdout")
        ->type_name("ITEMS.TXT")
        ->required()
        ->check([](const std::string& v) { return v.empty() ? "empty output name" : ""; });
    app.add_flag("--header", a->header, "the first row names the columns and is no member");
    app.add_option("--columns", a->columns,
                   "the CSV column of each field, field 1 first: numbers from 1 or header names, "
                   "separated by commas; an empty entry leaves its field blank")
        ->type_name("LIST");
    app.add_flag("--strict", a->strict, "any finding fails the build and nothing is written");
    app.add_option("--encoding", a->encoding, "the CSV's encoding, instead of guessing it")
        ->type_name("utf-8|latin-1")
        ->check(CLI::IsMember({"utf-8", "latin-1"}));
    app.add_option("--separator", a->separator,
                   "the character between CSV fields, or tab (default: the one of , ; tab | that "
                   "splits the first lines alike, else ,)")
        ->type_name("C")
        ->transform([](std::string v) { return v == "tab" ? std::string("\t") : v; })
        ->check([](const std::string& v) {
            return v.size() == 1 && v != "\"" && v != "\r" && v != "\n"
                       ? ""
                       : "one character other than a double quote or a line end";
        });
    return [a] { return runLookupBuild(*a); };
}

const Command kLookupBuild{
    "lookup-build",
    "lookup-build FILE.ATX --file N --from ITEMS.csv [--header] [--columns LIST] [--strict] "
    "-o ITEMS.TXT",
    "make lookup file N of a design from a CSV file, laid out as its definition says", setup};
const Registration kRegistration{kLookupBuild};

}  // namespace
}  // namespace kesta::cli
