// kesta-cli export: a received data file as a table for a spreadsheet or a script. The format
// follows OUT's extension: .csv, .xlsx or .json; "-" writes CSV to stdout.

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "data/DataFile.h"
#include "data/ExportColumns.h"
#include "data/TableWriter.h"

namespace kesta::cli {
namespace {

struct ExportOptions {
    std::string data;
    std::string design;
    std::string delimiter;
    std::string columns;
    std::string numeric;
    std::string output;
};

// One character, "tab", "none", or a character code 0-255 written in two or more digits.
std::optional<std::uint8_t> delimiterCode(const std::string& text) {
    if (text == "tab") return '\t';
    if (text == "none") return 0;
    if (text.size() == 1) return static_cast<std::uint8_t>(text[0]);
    const auto digit = [](unsigned char c) { return std::isdigit(c) != 0; };
    if (text.size() <= 3 && std::all_of(text.begin(), text.end(), digit)) {
        const int code = std::stoi(text);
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

int runExport(const ExportOptions& o, const Command& self) {
    if (o.output != "-" && sameFile(o.data, o.output)) {
        std::fprintf(stderr, "kesta-cli: %s is the data file itself; choose another output file\n",
                     o.output.c_str());
        return kExitFailure;
    }
    const std::optional<data::TableFormat> format =
        o.output == "-" ? data::TableFormat::Csv : data::tableFormatOf(o.output);
    if (!format) {
        std::fprintf(
            stderr, "kesta-cli: %s: unknown format; name the output .csv, .xlsx, .json or .jsonl\n",
            o.output.c_str());
        return usageError(self);
    }
    data::FieldDelimiters delimiters{',', 0};  // a new design's
    if (!o.design.empty()) {
        ApplicationTemplate t;
        if (!loadTemplate(o.design, t)) return kExitFailure;
        delimiters = data::FieldDelimiters::fromDesign(t);
    } else if (!o.delimiter.empty()) {
        const auto code = delimiterCode(o.delimiter);
        if (!code) {
            std::fprintf(stderr,
                         "kesta-cli: --delimiter %s: give one character, tab, none or a "
                         "character code 0-255\n",
                         o.delimiter.c_str());
            return usageError(self);
        }
        delimiters = {*code, 0};
    }

    auto file = data::DataFile::read(o.data, delimiters);
    if (!file) {
        std::fprintf(stderr, "kesta-cli: cannot read %s\n", file.reason().c_str());
        return kExitFailure;
    }
    auto columns =
        data::exportColumns(*file, data::splitNameList(o.columns), data::splitNameList(o.numeric));
    if (!columns) {
        std::fprintf(stderr, "kesta-cli: --numeric: %s\n", columns.reason().c_str());
        return usageError(self);
    }

    const Status written = data::writeTable(o.output, *format, *file, *columns);
    if (!written) {
        std::fprintf(stderr, "kesta-cli: cannot write %s\n", written.reason().c_str());
        return kExitFailure;
    }
    return kExitOk;
}

extern const Command kExport;

Runner setup(CLI::App& app) {
    auto o = std::make_shared<ExportOptions>();
    app.add_option("DATA", o->data, "the received data file (one record a line)")->required();
    auto* design =
        app.add_option("--design", o->design, "take the field delimiters from this design (.ATX)")
            ->type_name("F.ATX");
    app.add_option("--delimiter", o->delimiter,
                   "the field delimiter: one character, tab, none or a code 0-255 "
                   "(default: the comma)")
        ->type_name("C")
        ->excludes(design);
    app.add_option("--columns", o->columns, "column names, comma-separated (\"Item,Qty\")")
        ->type_name("LIST");
    app.add_option("--numeric", o->numeric,
                   "columns written as numbers in .xlsx, by name, comma-separated")
        ->type_name("LIST");
    app.add_option("-o", o->output, "OUT.csv, OUT.xlsx or OUT.json; - for CSV on stdout")
        ->type_name("OUT")
        ->required()
        ->check([](const std::string& v) { return v.empty() ? "empty output name" : ""; });
    return [o] { return runExport(*o, kExport); };
}

const Command kExport{
    "export",
    "export DATA.TXT [--design F.ATX | --delimiter C] [--columns LIST] [--numeric LIST] -o OUT",
    "write received data as a table: CSV, XLSX or JSON by OUT's extension (- for CSV on stdout)",
    setup};
const Registration kRegistration{kExport};

}  // namespace
}  // namespace kesta::cli
