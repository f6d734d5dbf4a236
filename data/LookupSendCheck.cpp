/*
 * Checks a lookup file just before a download and puts its errors into words. checkBeforeSending
 * picks the definition, reads the file and gathers the findings in a SendCheck; the two text
 * functions then work from that result and look at errors alone, so a file with only warnings gets
 * an empty string from both.
 */
#include "data/LookupSendCheck.h"

#include <algorithm>
#include <filesystem>

#include "template/InputFile.h"
#include "template/TemplateRules.h"

namespace kesta::data {
namespace {

std::string num(std::size_t v) {
    return std::to_string(v);
}

// The pointers lead into c.findings and hold only while that vector is left unchanged; the
// findings keep their order.
std::vector<const LookupFinding*> errorsOf(const SendCheck& c) {
    std::vector<const LookupFinding*> errors;
    for (const LookupFinding& f : c.findings)
        if (f.severity == check::Severity::Error) errors.push_back(&f);
    return errors;
}

std::string placed(const LookupFinding& f) {
    return (f.line > 0 ? "line " + num(f.line) + ": " : std::string()) + f.text;
}

std::string errorCount(std::size_t n) {
    return num(n) + (n == 1 ? " error" : " errors");
}

}  // namespace

bool SendCheck::hasErrors() const {
    return std::any_of(findings.begin(), findings.end(),
                       [](const LookupFinding& f) { return f.severity == check::Severity::Error; });
}

SendCheck checkBeforeSending(const std::string& path, const ApplicationTemplate* design) {
    SendCheck c;
    c.fileName = std::filesystem::path(path).filename().string();
    if (design) {
        int defined = 0;
        for (int n = 1; n <= kLookupCount; ++n) {
            if (!isLookupDefined(design->lookups[n - 1])) continue;
            ++defined;
            // Each defined lookup file replaces the one before. With 1 and 3 defined this ends as
            // 3 with a count of 2, and the reset below drops it.
            c.format = lookupFormat(*design, n);
        }
        if (defined != 1) c.format.reset();
    }
    auto content = readInputFile(path);
    if (!content) return c;
    c.findings = checkLookupFile(*content, c.format ? &*c.format : nullptr);
    return c;
}

std::string sendAnywayQuestion(const SendCheck& c, std::size_t shown) {
    const auto errors = errorsOf(c);
    if (errors.empty()) return {};
    std::string text = c.fileName;
    if (c.format) text += ", checked against " + c.format->name() + " of the design,";
    text += " has " + errorCount(errors.size()) + ":";
    // With 7 errors and shown at 5, five lines are listed here and the next step adds "... and 2
    // more.".
    for (std::size_t k = 0; k < std::min(shown, errors.size()); ++k)
        text.append("\n").append(placed(*errors[k]));  // not "\n" + ...: a false -Wrestrict at -O3
    if (errors.size() > shown) text += "\n... and " + num(errors.size() - shown) + " more.";
    return text + "\n\nSend it anyway?";
}

std::string sentAnywayLine(const SendCheck& c) {
    const auto errors = errorsOf(c);
    if (errors.empty()) return {};
    return c.fileName + " has " + errorCount(errors.size()) + " (" + placed(*errors.front()) +
           (errors.size() > 1 ? "; and more" : "") + "); it is sent all the same";
}

}  // namespace kesta::data
