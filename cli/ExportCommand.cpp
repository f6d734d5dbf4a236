// kesta-cli export: received data files as one table for a spreadsheet or a script. The format
// follows OUT's extension: .csv, .xlsx, .json or .jsonl; "-" writes CSV to stdout.
//
// The records are read twice and never held: a first pass counts the columns, finds the
// columns of quantities and what would come out wrong (said on stderr as warnings naming the
// line; with --strict they fail the export); the second writes the table record by record.
// Several files, or the receive archive, make one table whose first columns say where each
// record came from.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "data/DataFile.h"
#include "data/DataReader.h"
#include "data/ExportColumns.h"
#include "data/ExportScan.h"
#include "data/FormColumns.h"
#include "data/ReceiveArchive.h"
#include "data/TableSources.h"
#include "data/TableWriter.h"
#include "data/XlsxWriter.h"
#include "template/AtomicFile.h"
#include "ui/ConsoleProgress.h"

namespace kesta::cli {
namespace {

// Turns the command line into one Export object whose run() goes through fixed stages: find the
// sources, check the output's name and format, settle delimiters and column names, scan, decide
// the columns, warn, then write. Each stage leaves its result in a member that later stages read,
// so their order matters: the scan needs the delimiters, and the columns need the finished scan. A
// stage that must stop the command hands back an exit status, and run() returns it at once. OUT is
// opened for writing only in the last stage, so a failure before that leaves no table begun.
struct ExportOptions {
    std::vector<std::string> data;
    std::string archive;
    std::string since;
    std::string until;
    std::string design;
    // Empty when not given; findDelimitersAndNames then keeps the comma.
    std::string delimiter;
    std::string columns;
    // 0 stands for "not given"; the option itself accepts only 1 to kFormCount.
    int columnsFromForm = 0;
    std::string numeric;
    std::string output;
    bool strict = false;
    bool bom = false;
};

// One character, "tab", "none", or a character code 0-255 written in two or more digits.
std::optional<std::uint8_t> delimiterCode(const std::string& text) {
    if (text == "tab") return '\t';
    if (text == "none") return 0;
    // This comes before the number rule, so a single digit is the character itself: "5" delimits
    // at the character 5, while "05" is code 5 and "44" is the comma. A non-ASCII character typed
    // in UTF-8 takes two or more bytes and falls through to the empty result.
    if (text.size() == 1) return static_cast<std::uint8_t>(text[0]);
    const auto digit = [](unsigned char c) { return std::isdigit(c) != 0; };
    // The length limit keeps std::stoi far from overflow. The text must not be empty here, since
    // all_of accepts an empty range and stoi would then throw; the caller asks only when
    // --delimiter has a value.
    if (text.size() <= 3 && std::all_of(text.begin(), text.end(), digit)) {
        const int code = std::stoi(text);
        // Three digits reach 999, so "255" passes and "256" gives no code, which the caller
        // reports as a usage error.
        if (code <= 255) return static_cast<std::uint8_t>(code);
    }
    return {};
}

// True when both paths name one existing file, so that writing OUT would replace the data.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa = {};
    struct stat sb = {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Only adds an s, so the word must have a regular plural: 1 gives "1 record", 0 gives "0 records".
std::string plural(std::uint64_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// The archive copies in `folder` from `since` to `until` (ISO bounds, empty for none),
// oldest first.
std::vector<data::TableSource> archiveSources(const std::string& folder, const std::string& since,
                                              const std::string& until) {
    std::vector<data::TableSource> sources;
    auto names = data::archiveEntries(folder);
    std::reverse(names.begin(), names.end());
    for (const std::string& name : names) {
        data::TableSource source = data::tableSource(folder + "/" + name);
        if (!source.archived()) continue;
        // Timestamps are compared as text, which follows time order because ISO dates run from
        // year down to the smaller units. Both bounds are inclusive: a copy received exactly at
        // since or until stays in.
        if (!since.empty() && source.receivedAt < since) continue;
        if (!until.empty() && source.receivedAt > until) continue;
        sources.push_back(std::move(source));
    }
    return sources;
}

// Holds the state of one export run. The options and the command are kept by reference, so both
// must outlive the object. It is meant for a single run(): the sources, scan, warning count and
// byte total only accumulate and are never reset.
class Export {
public:
    Export(const ExportOptions& o, const Command& self) : o_(o), self_(self) {}
    int run();

private:
    int fail(const std::string& text) {
        std::fprintf(stderr, "kesta-cli: %s\n", text.c_str());
        return kExitFailure;
    }
    int usage(const std::string& text) {
        std::fprintf(stderr, "kesta-cli: %s\n", text.c_str());
        return usageError(self_);
    }
    // The three stages returning an optional share one convention: empty means carry on, a value
    // is the exit status to end with, its message already printed.
    std::optional<int> findSources();
    std::optional<int> findDelimitersAndNames();
    std::optional<int> scan();
    void warn(const data::ExportWarning& w, const data::ExportColumns& columns);
    // A bar on a terminal for an export that takes a while: the two passes, half each.
    void startProgress();
    void showProgress(int pass, std::uint64_t done);
    void endProgress() {
        if (progress_) progress_->endLine();
    }
    int write(const data::ExportColumns& columns);

    const ExportOptions& o_;
    const Command& self_;
    data::TableFormat format_ = data::TableFormat::Csv;
    // Filled once by findSources and not reordered afterwards. The scan is given positions in this
    // list, and warnings come back with such a position to name their file.
    std::vector<data::TableSource> sources_;
    bool fromArchive_ = false;
    data::FieldDelimiters delimiters_{',', 0};  // a new design's
    std::vector<std::string> names_;
    data::ExportScan scan_;
    // Counts calls to warn(), not lines printed: a warning that also prints a "more have" line
    // counts once.
    std::uint64_t warnings_ = 0;
    std::unique_ptr<ui::ConsoleProgress> progress_;
    std::uint64_t totalBytes_ = 0;
    std::uint64_t doneBytes_ = 0;  // of the files before the one being read
};

void Export::startProgress() {
    // A file whose size cannot be read adds nothing here; opening it in the scan is what reports
    // the problem.
    for (const data::TableSource& s : sources_) {
        struct stat st = {};
        if (::stat(s.path.c_str(), &st) == 0) totalBytes_ += static_cast<std::uint64_t>(st.st_size);
    }
    // Only on a terminal, and only where there is something to wait for: a log or a test
    // reading stderr gets the warnings alone.
    if (!::isatty(STDERR_FILENO) || totalBytes_ < (64u << 20)) return;
    progress_ = std::make_unique<ui::ConsoleProgress>();
    progress_->setInteractive(true);
    progress_->open("", "Exporting");
}

// Each pass owns half of the scale. With 200 MB in total and 100 MB read, all * 50 / totalBytes_
// is 25, so pass 0 shows 25 and pass 1 shows 75. The min keeps a file that grew since it was
// measured from pushing a pass beyond its half.
void Export::showProgress(int pass, std::uint64_t done) {
    if (!progress_ || totalBytes_ == 0) return;
    const std::uint64_t all = std::min(totalBytes_, doneBytes_ + done);
    progress_->setPosition(static_cast<int>(pass * 50 + all * 50 / totalBytes_));
}

std::optional<int> Export::findSources() {
    // DATA and --archive are alternatives. The date options are refused without the archive rather
    // than ignored, so nobody gets a table wider than the range they asked for.
    if (o_.archive.empty()) {
        if (o_.data.empty()) return usage("give the data files, or --archive DIR");
        if (!o_.since.empty() || !o_.until.empty())
            return usage("--since and --until choose copies of the archive: give --archive DIR");
        for (const std::string& path : o_.data) sources_.push_back(data::tableSource(path));
        return {};
    }
    if (!o_.data.empty()) return usage("give the data files or --archive DIR, not both");
    std::string since, until;
    // Handles both bounds in one loop. The flag tells archiveBound which end of the range it is
    // parsing and picks the option's name for the error; the last pointer is where the parsed
    // bound goes. An option not given leaves its bound empty, which archiveSources takes as no
    // limit.
    for (auto [text, end, bound] :
         {std::tuple{&o_.since, false, &since}, {&o_.until, true, &until}}) {
        if (text->empty()) continue;
        const auto parsed = data::archiveBound(*text, end);
        if (!parsed)
            return usage((end ? "--until " : "--since ") + *text +
                         ": give a date (2026-12-22) or a date and time (2026-12-22T14:30)");
        *bound = *parsed;
    }
    // With an error_code is_directory reports failure instead of throwing. It stays clear when the
    // path exists but is something else, hence the separate "not a folder" text.
    std::error_code ec;
    if (!std::filesystem::is_directory(o_.archive, ec))
        return fail("cannot read " + o_.archive + ": " +
                    (ec ? ec.message() : std::string("not a folder")));
    sources_ = archiveSources(o_.archive, since, until);
    if (sources_.empty()) {
        std::string range;
        if (!since.empty()) range += " from " + since;
        if (!until.empty()) range += " to " + until;
        return fail(o_.archive + ": no copy of a receive" + range + "; nothing written");
    }
    fromArchive_ = true;
    return {};
}

std::optional<int> Export::findDelimitersAndNames() {
    // Filled only when --design is given. The form branch below refuses to go on without a design,
    // so t is never read before it was loaded.
    ApplicationTemplate t;
    if (!o_.design.empty()) {
        if (!loadTemplate(o_.design, t)) return kExitFailure;
        delimiters_ = data::FieldDelimiters::fromDesign(t);
    } else if (!o_.delimiter.empty()) {
        const auto code = delimiterCode(o_.delimiter);
        if (!code)
            return usage("--delimiter " + o_.delimiter +
                         ": give one character, tab, none or a character code 0-255");
        delimiters_ = {*code, 0};
    }
    // Names come either from the form's prompts or from the --columns list. A design can be
    // combined with --columns: it then supplies only the delimiters.
    if (o_.columnsFromForm != 0) {
        if (o_.design.empty()) return usage("--columns-from-form needs the design: give --design");
        const auto names = data::formColumnNames(t, o_.columnsFromForm);
        if (!names)
            return usage("--columns-from-form " + std::to_string(o_.columnsFromForm) + ": form " +
                         std::to_string(o_.columnsFromForm) + " of " + o_.design +
                         " has no input line to name a column by");
        names_ = *names;
    } else {
        names_ = data::splitNameList(o_.columns);
    }
    return {};
}

// The first pass: every record of every file through the scan.
std::optional<int> Export::scan() {
    startProgress();
    doneBytes_ = 0;
    for (std::size_t s = 0; s < sources_.size(); ++s) {
        data::DataReader reader;
        if (Status opened = reader.open(sources_[s].path); !opened)
            return fail("cannot read " + opened.reason());
        std::string_view record;
        while (reader.next(record)) {
            // Passes the file's position and the line number along with the fields, so that a
            // later warning or size error can point at the exact place.
            if (Status added = scan_.add(s, reader.line(), data::splitFields(record, delimiters_));
                !added) {
                endProgress();
                return fail(sources_[s].path + ": " + added.reason() + "; nothing written");
            }
            // Redraws only at line numbers divisible by 65,536, which keeps the bar from slowing
            // the loop.
            if ((reader.line() & 0xFFFF) == 0) showProgress(0, reader.consumed());
        }
        // The loop ends both at the end of the file and on a read error; only the status tells
        // them apart. Without this check a half-read file would pass for a complete one.
        if (!reader.status()) {
            endProgress();
            return fail("cannot read " + reader.status().reason());
        }
        doneBytes_ += reader.consumed();
    }
    endProgress();
    // Limits of the XLSX format, tested between the passes because the scan now knows the totals
    // and no output has been opened. A sheet has 1,048,576 rows and the titles take one, which
    // leaves 1,048,575 for records.
    if (format_ == data::TableFormat::Xlsx) {
        if (scan_.recordCount() > data::kXlsxMaxRecords)
            return fail(o_.output + ": " + plural(scan_.recordCount(), "record") +
                        " are too many for one sheet (at most 1,048,575); nothing written");
        if (scan_.longestField() > data::kXlsxMaxCellText) {
            const auto at = scan_.longestFieldPlace();
            return fail(sources_[at.source].path + ": line " + std::to_string(at.line) +
                        " holds a field of " + std::to_string(scan_.longestField()) +
                        " characters, more than a cell holds (32,767); nothing written");
        }
    }
    return {};
}

// A column's name as it can be typed after --numeric in a shell: as it is when it is one
// plain word, in single quotes otherwise (a quote inside written '\'').
std::string shellWord(const std::string& name) {
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_.+-/:@%", c);
    });
    if (plain) return name;
    std::string quoted = "'";
    // A single-quoted shell string cannot contain a quote, so each one closes the string, adds an
    // escaped quote and opens it again: Bob's becomes 'Bob'\''s'.
    for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The columns must be the ones the warnings were made from, because w.column is an index into
// their titles. With --strict the label reads "error", but nothing stops here: run() prints all
// warnings first and then decides by the count.
void Export::warn(const data::ExportWarning& w, const data::ExportColumns& columns) {
    const std::string file = sources_[w.source].path;
    const std::string line = "line " + std::to_string(w.line);
    const char* kind = o_.strict ? "error" : "warning";
    std::string text;
    if (w.kind == data::ExportWarning::Kind::FieldCount) {
        text = line + " has " + plural(w.fields, "field") + ", most have " +
               std::to_string(w.usual) + ": " +
               (w.fields > w.usual ? "a delimiter inside a field?" : "a field left out?");
    } else {
        const std::string& title = columns.titles[w.column];
        text = "column " + title + " is written as text because " + line + " holds " + w.value;
        if (w.others > 0)
            text += " (and " + plural(w.others, "more value") +
                    (w.others == 1 ? " that is not a quantity)" : " that are not quantities)");
        text += "; give --numeric " + shellWord(title) + " to write numbers";
    }
    std::fprintf(stderr, "kesta-cli: %s: %s: %s\n", file.c_str(), kind, text.c_str());
    if (w.kind == data::ExportWarning::Kind::FieldCount && w.others > 0)
        std::fprintf(stderr, "kesta-cli: %s: %s: %s more have %s\n", file.c_str(), kind,
                     plural(w.others, "line").c_str(), plural(w.fields, "field").c_str());
    ++warnings_;
}

// The second pass: the table, record by record.
int Export::write(const data::ExportColumns& columns) {
    auto writer = data::openTableWriter(o_.output, format_, columns, {.byteOrderMark = o_.bom});
    if (!writer) return fail("cannot write " + writer.reason());
    data::TableRecord record;
    doneBytes_ = 0;
    for (std::size_t s = 0; s < sources_.size(); ++s) {
        data::DataReader reader;
        if (Status opened = reader.open(sources_[s].path); !opened)
            return fail("cannot read " + opened.reason());
        // Set once per file, since these values are the same for all its records; the record
        // object is reused and keeps them while the loop replaces only line and fields.
        record.sources = data::sourceValues(sources_[s], columns.sources);
        std::string_view raw;
        while (reader.next(raw)) {
            const auto fields = data::splitFields(raw, delimiters_);
            // A file that grew between the passes: the table keeps the columns it announced.
            const std::size_t kept = std::min(fields.size(), columns.titles.size());
            record.line = reader.line();
            record.fields.resize(kept);
            // Received data is taken as Latin-1, one byte per character, and converted here for
            // the table: byte E9 (é) becomes the two bytes C3 A9.
            for (std::size_t c = 0; c < kept; ++c) record.fields[c] = data::latin1ToUtf8(fields[c]);
            if (Status added = (*writer)->add(record); !added) {
                endProgress();
                return fail("cannot write " + added.reason());
            }
            if ((reader.line() & 0xFFFF) == 0) showProgress(1, reader.consumed());
        }
        if (!reader.status()) {
            endProgress();
            return fail("cannot read " + reader.status().reason());
        }
        doneBytes_ += reader.consumed();
    }
    Status done = (*writer)->finish();
    if (progress_) {
        // doneBytes_ now covers all the files, so adding 0 brings the bar to 50 + 50 = 100 if
        // their sizes have not changed. The bar is closed before the result of finish() is looked
        // at, so an error message comes after it.
        showProgress(1, 0);
        progress_->close();
    }
    if (!done) return fail("cannot write " + done.reason());
    return kExitOk;
}

int Export::run() {
    if (const auto stop = findSources()) return *stop;
    // Needs the sources, so it follows findSources, and it must come before anything opens OUT.
    // Archive copies are checked as well as files named on the command line.
    for (const data::TableSource& s : sources_)
        if (o_.output != "-" && sameFile(s.path, o_.output))
            return fail(o_.output + " is the data file itself; choose another output file");
    const auto format = o_.output == "-" ? data::TableFormat::Csv : data::tableFormatOf(o_.output);
    if (!format)
        return usage(o_.output + ": unknown format; name the output .csv, .xlsx, .json or .jsonl");
    format_ = *format;
    if (o_.bom && format_ != data::TableFormat::Csv)
        return usage("--bom is for CSV: name the output .csv");
    if (const auto stop = findDelimitersAndNames()) return *stop;
    // A target that cannot be written is named before a large file is read.
    if (o_.output != "-")
        if (Status target = checkWritableTarget(o_.output); !target)
            return fail("cannot write " + o_.output + ": " + target.reason());

    if (const auto stop = scan()) return *stop;
    // The columns are worked out twice. This first call, with nothing marked, is there to learn
    // the titles, because --numeric gives names while the scan wants one mark per column. With
    // titles Item and Qty, "--numeric Qty" makes marked {false, true}, and the second call applies
    // it.
    data::ExportColumns columns = scan_.columns(names_, {});
    std::vector<bool> marked(columns.titles.size(), false);
    for (const std::string& name : data::splitNameList(o_.numeric)) {
        const auto it = std::find(columns.titles.begin(), columns.titles.end(), name);
        if (it == columns.titles.end())
            return usage("--numeric: no column is named \"" + name + "\"");
        marked[static_cast<std::size_t>(it - columns.titles.begin())] = true;
    }
    columns = scan_.columns(names_, marked);
    // Has to follow the second columns() call, whose assignment replaces the whole object.
    columns.sources = data::sourceColumns(sources_, fromArchive_);
    for (const auto& w : scan_.warnings(columns, format_ == data::TableFormat::Xlsx))
        warn(w, columns);
    // Tested after the loop, so the user sees all the warnings at once, and before write() opens
    // the output.
    if (o_.strict && warnings_ > 0)
        return fail((o_.output == "-" ? std::string("the output") : o_.output) +
                    " not written: " + plural(warnings_, "warning") + " (--strict)");
    return write(columns);
}

// Declared ahead because the two refer to each other: the runner made in setup passes kExport on
// for usage errors, and kExport holds a pointer to setup.
extern const Command kExport;

Runner setup(CLI::App& app) {
    // CLI11 fills these fields while parsing, after setup has returned, so the options live on the
    // heap. The returned lambda shares ownership and keeps them alive for the Export that refers
    // to them.
    auto o = std::make_shared<ExportOptions>();
    app.add_option("DATA", o->data, "the received data files (one record a line)");
    app.add_option("--archive", o->archive,
                   "every copy in the receive archive DIR instead of DATA, oldest first")
        ->type_name("DIR");
    app.add_option("--since", o->since,
                   "with --archive: copies received from this date or date and time on")
        ->type_name("DATE");
    app.add_option("--until", o->until,
                   "with --archive: copies received up to this date or date and time")
        ->type_name("DATE");
    // The option pointer is kept so that --delimiter can exclude it; the same is done below with
    // --columns and --columns-from-form. CLI11 then rejects such a pair during parsing, before
    // run() starts.
    auto* design =
        app.add_option("--design", o->design, "take the field delimiters from this design (.ATX)")
            ->type_name("F.ATX");
    app.add_option("--delimiter", o->delimiter,
                   "the field delimiter: one character, tab, none or a code 0-255 "
                   "(default: the comma)")
        ->type_name("C")
        ->excludes(design);
    auto* columns =
        app.add_option("--columns", o->columns, "column names, comma-separated (\"Item,Qty\")")
            ->type_name("LIST");
    app.add_option("--columns-from-form", o->columnsFromForm,
                   "name the columns by the prompts of form N's input lines (needs --design)")
        ->type_name("N")
        ->check(CLI::Range(1, kFormCount))
        ->excludes(columns);
    app.add_option("--numeric", o->numeric,
                   "columns written as numbers in .xlsx, .json and .jsonl, by name, "
                   "comma-separated")
        ->type_name("LIST");
    app.add_flag("--strict", o->strict, "any warning fails the export and nothing is written");
    app.add_flag("--bom", o->bom,
                 "start a CSV with the UTF-8 byte order mark, for spreadsheet programs that "
                 "want one");
    app.add_option("-o", o->output, "OUT.csv, OUT.xlsx, OUT.json or OUT.jsonl; - for CSV on stdout")
        ->type_name("OUT")
        ->required()
        ->check([](const std::string& v) { return v.empty() ? "empty output name" : ""; });
    return [o] { return Export(*o, kExport).run(); };
}

const Command kExport{
    "export",
    "export DATA.TXT... | --archive DIR [--since DATE] [--until DATE] "
    "[--design F.ATX | --delimiter C] [--columns LIST | --columns-from-form N] "
    "[--numeric LIST] [--strict] [--bom] -o OUT",
    "write received data as one table: CSV, XLSX, JSON or JSON Lines by OUT's extension "
    "(- for CSV on stdout)",
    setup};
// Copies kExport into the command list during static initialisation, before main runs, so it stays
// below the definition it copies.
const Registration kRegistration{kExport};

}  // namespace
}  // namespace kesta::cli
