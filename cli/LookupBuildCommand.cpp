// kesta-cli lookup-build FILE.ATX --file N --from ITEMS.csv -o ITEMS.TXT: makes lookup file N
// of the design from a CSV file as spreadsheet programs export it. The findings go to stderr
// as "ITEMS.csv:LINE:COLUMN: warning: TEXT" (error with --strict, which then writes nothing).
// Exit status: 0 written, 1 not built (findings under --strict, a CSV that cannot be read as
// CSV, a definition or columns that cannot be used), 2 bad usage or a file that cannot be
// read or written.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include <cstdio>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "data/CsvReader.h"
#include "data/LookupBuild.h"
#include "template/AtomicFile.h"
#include "template/InputFile.h"

namespace kesta::cli {
namespace {

// Parsing fills these fields through the references bound in setup(), and runLookupBuild() only
// reads them. An empty columns or encoding means the option was not given.
struct BuildArgs {
    std::string design, csv, output, columns, encoding, separator;  // separator: found when empty
    int file = 0;
    bool header = false, strict = false;
};

// Compares device and inode numbers, not the names, so another spelling of the path, a symbolic
// link or a hard link to the same file is caught too. A path that stat cannot reach gives false,
// which lets an output that does not exist yet pass.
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

// Where the members go as they are made: the output file's temporary file, or for stdout a
// private scratch file that is copied out once nothing failed (--strict writes nothing).
class MemberOutput {
public:
    ~MemberOutput() {
        if (scratch_ >= 0) ::close(scratch_);
    }
    Status open(const std::string& path) {
        path_ = path;
        if (path != "-") return file_.open(path);
        const char* base = std::getenv("TMPDIR");
        // mkstemp puts the real name in place of the X's inside this string, so it has to be
        // writable, and the unlink below then removes the file that was really made.
        std::string name = std::string(base && *base ? base : "/tmp") + "/kesta-lookup-XXXXXX";
        scratch_ = ::mkstemp(name.data());
        if (scratch_ < 0) return Status::fromErrno(errno);
        ::unlink(name.c_str());  // gone with the descriptor
        return {};
    }
    // Collects the small pieces and passes them on once 64 KiB are together. A full disk may
    // therefore show only some rows later, or not before commit().
    Status write(std::string_view bytes) {
        buffer_ += bytes;
        return buffer_.size() >= (64u << 10) ? flush() : Status();
    }
    // Must come last, after every write(). It flushes first because the tail of less than 64 KiB
    // is still in buffer_; without that the end of the file would be lost.
    Status commit() {
        if (Status s = flush(); !s) return s;
        if (path_ != "-") return file_.commit();
        // The writes left the scratch file's offset at its end, so without going back to the start
        // the copy loop would read nothing.
        if (::lseek(scratch_, 0, SEEK_SET) < 0) return Status::fromErrno(errno);
        std::vector<char> block(1 << 20);
        for (long n; (n = readFully(scratch_, block.data(), block.size())) > 0;)
            if (!writeFully(STDOUT_FILENO, block.data(), static_cast<std::size_t>(n)))
                return Status::fromErrno(errno);
        return {};
    }

private:
    // Sends the buffer to whichever target open() chose. The buffer is emptied on failure as well,
    // so a failed flush is not tried again and the caller has to stop on the error.
    Status flush() {
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(buffer_.data()), buffer_.size());
        Status s;
        if (path_ != "-")
            s = file_.write(bytes);
        else if (!writeFully(scratch_, bytes.data(), bytes.size()))
            s = Status::fromErrno(errno);
        buffer_.clear();
        return s;
    }
    std::string path_;
    AtomicWriter file_;
    // Stays -1 when the output is a named file; the destructor closes only a descriptor that was
    // really opened.
    int scratch_ = -1;
    std::string buffer_;
};

// The first lines of the CSV, where the separator is looked for.
std::string firstBytes(const InputFile& file) {
    // Takes at most 64 KiB, cut down to what was read. An empty file and a failed read both give
    // an empty string, with no message from here.
    std::string head(64u << 10, '\0');
    const long n = readFully(file.fd(), head.data(), head.size());
    head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return head;
}

// The line a row's last field ends on.
int lastLine(const data::CsvRow& row) {
    if (row.fields.empty()) return 0;
    const auto& last = row.fields.back();
    return last.line + static_cast<int>(std::count(last.text.begin(), last.text.end(), '\n'));
}

int runLookupBuild(const BuildArgs& a) {
    // Done before anything is opened, since the finished output would take the place of the design
    // or the CSV it was made from. Stdout has no path to compare and is left out.
    for (const std::string* input : {&a.design, &a.csv}) {
        if (a.output != "-" && sameFile(*input, a.output)) {
            std::fprintf(stderr, "kesta-cli: %s is an input file; choose another output file\n",
                         a.output.c_str());
            return kExitUsage;
        }
    }
    ApplicationTemplate t{};
    if (!loadTemplate(a.design, t)) return kExitUsage;
    // Opened here first so that an unreadable file ends with the usage status, while a CSV that
    // the stream below refuses ends with the failure status. Only the head is kept; the stream
    // opens the file again by its name.
    InputFile input;
    if (Status opened = input.open(a.csv); !opened) {
        std::fprintf(stderr, "kesta-cli: cannot read %s: %s\n", a.csv.c_str(),
                     opened.reason().c_str());
        return kExitUsage;
    }
    const std::string head = firstBytes(input);
    input.close();
    data::CsvOptions csvOptions;
    // When no separator is found, nothing is printed and the default of CsvOptions stays.
    if (a.separator.empty()) {
        // A spreadsheet saves CSV with its locale's separator: the first lines tell which.
        if (const auto found = data::findSeparator(head)) {
            csvOptions.separator = *found;
            std::fprintf(stderr, "kesta-cli: %s: separator %s found in the first lines\n",
                         a.csv.c_str(), data::separatorName(*found).c_str());
        }
    } else {
        csvOptions.separator = a.separator[0];
        // A separator that leaves every line whole, where another would split them, gives a
        // lookup file of one field a member: refused, with the one that fits.
        if (data::sameFieldCount(head, csvOptions.separator) == 1) {
            // The first candidate that yields two or more fields ends the build. With --separator
            // ; and lines like a,b,c the given one counts 1 and the comma 3, so the message
            // proposes the comma. If none fits, the CSV really has one column and the build goes
            // on.
            for (char other : data::kSeparatorCandidates) {
                const std::size_t fields = data::sameFieldCount(head, other);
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
    // Without --encoding neither line applies and the stream settles the encoding itself; the note
    // after opening tells the user when that came out as Latin-1.
    if (a.encoding == "utf-8") csvOptions.encoding = data::CsvEncoding::Utf8;
    if (a.encoding == "latin-1") csvOptions.encoding = data::CsvEncoding::Latin1;

    // The rows are read, made into members and written one at a time: of the CSV only the
    // keys stay in memory.
    data::CsvStream csv;
    if (Status opened = csv.open(a.csv, csvOptions); !opened) {
        std::fprintf(stderr, "kesta-cli: %s: %s\n", a.csv.c_str(), opened.reason().c_str());
        return kExitFailure;
    }
    if (a.encoding.empty() && csv.encoding() == data::CsvEncoding::Latin1)
        std::fprintf(stderr, "kesta-cli: %s is not UTF-8 and is read as Latin-1\n", a.csv.c_str());
    auto csvFailed = [&] {
        std::fprintf(stderr, "kesta-cli: %s: %s\n", a.csv.c_str(), csv.failure().reason().c_str());
        return kExitFailure;
    };

    data::LookupBuildOptions options;
    options.header = a.header;
    options.columns = a.columns;
    options.strict = a.strict;
    const data::LookupFormat format = data::lookupFormat(t, a.file);
    data::CsvRow row;
    std::optional<data::CsvRow> header;
    std::size_t findings = 0;
    // Prints the reader's notices up to the given line, then the builder's findings, so messages
    // follow the order of the rows. Both kinds are counted, and that count is what --strict
    // judges. The builder may be null, as for the header row, which is no member.
    auto report = [&](int throughLine, data::LookupBuilder* builder) {
        for (const auto& n : csv.takeNotices(throughLine)) {
            printFinding(a.csv, {n.line, n.column, n.text}, a.strict);
            ++findings;
        }
        if (builder)
            for (const auto& f : builder->takeFindings()) {
                printFinding(a.csv, f, a.strict);
                ++findings;
            }
    };
    // No row can mean a read failure or just an empty file. Only the failure ends the command
    // here; with an empty file the header stays unset and the builder is started with a null
    // pointer.
    if (a.header) {
        if (csv.next(row))
            header = std::move(row);
        else if (!csv.failure().ok())
            return csvFailed();
    }
    // The definition and the column list are checked before the output is opened, so a refusal
    // here has not touched the output.
    auto built = data::LookupBuilder::start(format, header ? &*header : nullptr, options);
    if (!built) {
        std::fprintf(stderr, "kesta-cli: cannot build %s of %s: %s\n", format.name().c_str(),
                     a.design.c_str(), built.reason().c_str());
        return kExitFailure;
    }
    data::LookupBuilder& builder = *built;
    const std::string outName = a.output == "-" ? "the output" : a.output;
    MemberOutput out;
    if (Status opened = out.open(a.output); !opened) {
        std::fprintf(stderr, "kesta-cli: cannot write %s: %s\n", outName.c_str(),
                     opened.reason().c_str());
        return kExitUsage;
    }
    if (header) report(lastLine(*header), nullptr);
    // The members are taken out of the builder after each row, so they do not pile up in memory.
    // Reporting up to the row's last line keeps its notices next to its findings.
    while (csv.next(row)) {
        builder.add(row);
        report(lastLine(row), &builder);
        if (Status s = out.write(builder.takeBytes()); !s) {
            std::fprintf(stderr, "kesta-cli: cannot write %s: %s\n", outName.c_str(),
                         s.reason().c_str());
            return kExitUsage;
        }
    }
    // next() gives false at the end and on failure alike. This test has to stand before commit(),
    // or a CSV that breaks off halfway would be written as if complete.
    if (!csv.failure().ok()) return csvFailed();
    // The highest line number collects every notice still held, also those past the last row,
    // before the findings are counted for --strict.
    report(std::numeric_limits<int>::max(), &builder);
    // Decided only after the last row, so one run shows all findings instead of stopping at the
    // first. Returning before commit() is what leaves the output unwritten.
    if (a.strict && findings > 0) {
        std::fprintf(stderr, "kesta-cli: %s not written: %zu finding%s (--strict)\n",
                     outName.c_str(), findings, findings == 1 ? "" : "s");
        return kExitFailure;
    }
    if (Status s = out.commit(); !s) {
        std::fprintf(stderr, "kesta-cli: cannot write %s: %s\n", outName.c_str(),
                     s.reason().c_str());
        return kExitUsage;
    }
    // Goes to stderr, as stdout may be carrying the lookup file itself.
    std::fprintf(stderr, "kesta-cli: %s: %d member%s of %s\n", outName.c_str(), builder.members(),
                 builder.members() == 1 ? "" : "s", format.name().c_str());
    return kExitOk;
}

Runner setup(CLI::App& app) {
    // The options hold references into this object and parsing happens after setup() has returned;
    // the runner's copy of the pointer keeps it alive until the command has run.
    auto a = std::make_shared<BuildArgs>();
    app.add_option("FILE", a->design, "the design (.ATX)")->required();
    // The range check guarantees that lookupFormat() gets a number from 1 to kLookupCount; the
    // initial 0 never reaches it because the option is required.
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
    // The transform runs ahead of the check, so the word tab is already one character when its
    // length is tested.
    app.add_option("--separator", a->separator,
                   "the character between CSV fields, or tab (default: the one of , ; tab | that "
                   "splits the first lines alike, else ,)")
        ->type_name("C")
        ->transform([](std::string v) { return v == "tab" ? std::string("\t") : v; })
        ->check([](const std::string& v) {
            // Exactly one byte, which is why runLookupBuild() may take separator[0]. A character
            // that UTF-8 writes in several bytes is refused. The quote and line ends already have
            // a meaning in CSV.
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
// Has to stand below kLookupBuild: objects of one file are initialised in the order they are
// written, and this one takes the finished command.
const Registration kRegistration{kLookupBuild};

}  // namespace
}  // namespace kesta::cli
