// kesta-cli check FILE: reads a design (a .ATX file as Open reads it, or a design as text) and
// reports what the editors accept but the terminal or the simulator will not do as the
// designer meant, each finding with its code (template/CHECKS.md). With --lookup
// N=ITEMS.TXT it also checks lookup files against their definitions, placed at
// "ITEMS.TXT:LINE".
//   --format gcc   one line each: "FILE: PLACE: warning: TEXT [K111]"; for a design as text
//                  "F.toml:LINE:COLUMN: warning: PLACE: TEXT [K111]", the key's own place
//   --format json  one JSON document: the file and its findings with code, severity, place,
//                  path and text (and line and column for a design as text)
//   --ignore K105,K201   leaves those codes out (and out of the exit status)
// Exit status: 0 no errors (warnings allowed), 1 at least one error, 2 a file that cannot
// be read, bad usage or output that cannot be written.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "data/JsonWriter.h"
#include "data/LookupCheck.h"
#include "template/DesignCheck.h"
#include "template/DesignText.h"
#include "template/InputFile.h"
#include "template/TemplateCommands.h"
#include "template/TemplateFile.h"

namespace kesta::cli {
namespace {

struct LookupArgument {
    int number = 0;
    std::string file;
};

// "N=ITEMS.TXT" with N 1-3; nothing for anything else.
std::optional<LookupArgument> parseLookupArgument(const std::string& text) {
    if (text.size() < 3 || text[0] < '1' || text[0] > '0' + kLookupCount || text[1] != '=')
        return std::nullopt;
    return LookupArgument{text[0] - '0', text.substr(2)};
}

bool isCode(const std::string& code) {
    for (auto codes : {check::designCheckCodes(), data::lookupCheckCodes()})
        for (const check::CheckCode& c : codes)
            if (c.code == code) return true;
    return false;
}

struct CheckArguments {
    std::string path;
    std::vector<std::string> lookups;
    std::string format = "gcc";
    std::vector<std::string> ignore;
};

// The design to check; for a design as text also where its keys stand.
struct CheckedDesign {
    ApplicationTemplate design{};
    std::optional<text::BuildResult> text;
};

std::optional<CheckedDesign> readDesign(const std::string& path) {
    CheckedDesign d;
    const auto read = text::readWholeFile(path);
    if (read && !read->empty() && !text::looksLikeTemplateFile(*read) &&
        !text::hasTemplateFileName(path)) {
        const std::string_view source(reinterpret_cast<const char*>(read->data()), read->size());
        text::BuildResult built = text::buildDesign(source);
        for (const text::TextError& e : built.errors)
            std::fprintf(stderr, "%s\n", text::formatError(path, e).c_str());
        if (!built.ok()) return std::nullopt;
        // As Open reads the file the text makes: a residue may make it short or old.
        const auto file = text::designFromFile(built.bytes);
        if (!file) return std::nullopt;  // not reached: build makes only readable files
        d.design = file->design;
        d.text = std::move(built);
        return d;
    }
    // A .ATX file, or a file that cannot be read: Open's reading says which.
    if (!loadTemplate(path, d.design)) return std::nullopt;
    return d;
}

std::string gccLine(const std::string& path, const CheckedDesign& d, const check::Finding& f) {
    if (!d.text || !f.place.file.empty()) return check::formatFinding(path, f);
    const auto [line, column] =
        text::positionOf(*d.text, f.place.section, f.place.element, f.place.sub, f.place.key);
    return path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
           std::string(check::severityName(f.severity)) + ": " + check::placeText(f.place) + ": " +
           f.text + " [" + f.code + "]";
}

std::string jsonDocument(const std::string& path, const CheckedDesign& d,
                         const std::vector<check::Finding>& findings) {
    using data::jsonString;
    std::string out = "{\n  \"file\": " + jsonString(path) + ",\n  \"findings\": [";
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const check::Finding& f = findings[i];
        out += i ? ",\n    {" : "\n    {";
        out += "\"code\": " + jsonString(f.code);
        out += ", \"severity\": " + jsonString(check::severityName(f.severity));
        out += ", \"place\": " + jsonString(check::placeText(f.place));
        out += ", \"path\": " + jsonString(f.path);
        if (!f.place.file.empty()) {
            out += ", \"file\": " + jsonString(f.place.file);
            if (f.place.sub > 0) out += ", \"line\": " + std::to_string(f.place.sub);
        } else if (d.text) {
            const auto [line, column] = text::positionOf(*d.text, f.place.section, f.place.element,
                                                         f.place.sub, f.place.key);
            out += ", \"line\": " + std::to_string(line);
            out += ", \"column\": " + std::to_string(column);
        }
        out += ", \"text\": " + jsonString(f.text) + "}";
    }
    out += findings.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

int runCheck(const CheckArguments& a) {
    const std::optional<CheckedDesign> d = readDesign(a.path);
    if (!d) return kExitUsage;
    std::vector<check::Finding> findings = check::checkDesign(d->design);
    for (const std::string& argument : a.lookups) {
        const LookupArgument lookup = *parseLookupArgument(argument);
        auto content = readInputFile(lookup.file);
        if (!content) {
            std::fprintf(stderr, "kesta-cli: cannot read %s: %s\n", lookup.file.c_str(),
                         content.reason().c_str());
            return kExitUsage;
        }
        const data::LookupFormat format = data::lookupFormat(d->design, lookup.number);
        for (const data::LookupFinding& f : data::checkLookupFile(*content, &format))
            findings.push_back(data::placedFinding(lookup.file, f));
    }
    check::ignoreCodes(findings, a.ignore);
    if (a.format == "json") {
        std::fputs(jsonDocument(a.path, *d, findings).c_str(), stdout);
    } else {
        for (const check::Finding& f : findings)
            std::fprintf(stdout, "%s\n", gccLine(a.path, *d, f).c_str());
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "kesta-cli: cannot write the output: %s\n", std::strerror(errno));
        return kExitUsage;
    }
    return check::hasErrors(findings) ? kExitFailure : kExitOk;
}

Runner setup(CLI::App& app) {
    auto a = std::make_shared<CheckArguments>();
    app.add_option("FILE", a->path, "the design (.ATX, or a design as text)")->required();
    app.add_option("--lookup", a->lookups,
                   "check ITEMS.TXT against lookup file N (1-3) of the design; may be repeated")
        ->type_name("N=ITEMS.TXT")
        ->allow_extra_args(false)
        ->check([](const std::string& v) {
            return parseLookupArgument(v) ? "" : "N=ITEMS.TXT with N 1, 2 or 3";
        });
    app.add_option("--format", a->format, "gcc (one line each, the default) or json")
        ->check(CLI::IsMember({"gcc", "json"}));
    app.add_option("--ignore", a->ignore, "leave out the findings of these codes (K105,K201)")
        ->type_name("CODE,...")
        ->delimiter(',')
        ->allow_extra_args(false)
        ->check([](const std::string& v) {
            return isCode(v) ? "" : v + " is not a code of the check (see CHECKS.md)";
        });
    return [a] { return runCheck(*a); };
}

const Command kCheck{"check",
                     "check FILE [--lookup N=ITEMS.TXT ...] [--format gcc|json] [--ignore CODES]",
                     "report what in a design will not run as meant on the terminal", setup};
const Registration kRegistered{kCheck};

}  // namespace
}  // namespace kesta::cli
