// The design check: one small design per finding, built from a design that runs cleanly.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "template/DesignCheck.h"
#include "template/TemplateDump.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"
#include "tests/template/DesignCheckCases.h"

using namespace kesta;
using namespace kesta::checktest;

namespace {

class DesignCheckCase : public testing::TestWithParam<Case> {};

// A place names a field as `kesta-cli dump` does, or a form, menu, line, item or lookup file
// whose fields the dump lists under it.
bool isDumpPlace(const std::vector<dump::Entry>& entries, const std::string& place) {
    // A place matches as a whole path or as a prefix that ends at a dot: with an entry
    // forms[2].lines[1].prompt, the place forms[2].lines[1] is found but forms[2].lines[1].pro is
    // not. An empty list of entries finds nothing.
    return std::any_of(entries.begin(), entries.end(), [&](const dump::Entry& e) {
        return e.path == place || e.path.rfind(place + ".", 0) == 0;
    });
}

TEST_P(DesignCheckCase, ReportsExactlyItsFindings) {
    const Case& c = GetParam();
    const ApplicationTemplate design = c.design();
    const std::vector<check::Finding> found = check::checkDesign(design);
    const auto entries = dump::dumpTemplate(design);
    for (const auto& f : found) EXPECT_TRUE(isDumpPlace(entries, f.path)) << f.path;
    // Stops the case here when the counts differ, since the loop below indexes both lists by the
    // same i. The lambda joins the findings into the failure message and runs only when the check
    // fails.
    ASSERT_EQ(found.size(), c.expected.size()) << [&] {
        std::string all;
        for (const auto& f : found) all += "\n" + check::formatFinding("F", f);
        return all;
    }();
    // The comparison goes by position, so the order in which checkDesign returns its findings is
    // part of what a case states. An empty mention would match every text, as find then returns 0.
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].code, c.expected[i].code) << found[i].text;
        EXPECT_EQ(check::placeText(found[i].place), c.expected[i].place);
        EXPECT_EQ(found[i].path, c.expected[i].path);
        EXPECT_EQ(found[i].severity, c.expected[i].severity) << found[i].path;
        EXPECT_NE(found[i].text.find(c.expected[i].mention), std::string::npos) << found[i].text;
    }
    // hasErrors has to be true exactly when some expected finding is an error: a case with
    // warnings alone, or with no findings, expects false.
    EXPECT_EQ(check::hasErrors(found),
              std::any_of(c.expected.begin(), c.expected.end(),
                          [](const Expect& e) { return e.severity == Severity::Error; }));
}

// The case's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores; googletest rejects others.
INSTANTIATE_TEST_SUITE_P(Designs, DesignCheckCase, testing::ValuesIn(designCheckCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(DesignCheck, ANewTemplateReportsOnlyTheStartItem) {
    // 0 starts from form 1 and 1 from menu 1, and neither is filled in yet, so the one finding has
    // to name the right one of them.
    for (std::uint8_t startFrom : {0, 1}) {
        ApplicationTemplate t = startUp();
        t.startFrom = startFrom;
        const auto found = check::checkDesign(t);
        ASSERT_EQ(found.size(), 1u) << int(startFrom);
        EXPECT_EQ(found[0].code, "K101");
        EXPECT_EQ(found[0].path, "startFrom");
        EXPECT_EQ(found[0].severity, Severity::Error);
        EXPECT_NE(found[0].text.find(startFrom ? "menu 1" : "form 1"), std::string::npos);
    }
}

TEST(DesignCheck, NeverShowsThePassword) {
    ApplicationTemplate t = runnable();
    // runnable() reports nothing by itself, so the one finding expected is due to the password;
    // its text may tell about the password but must not quote it.
    setSlotText(t.password, "zq7x", true);
    const auto found = check::checkDesign(t);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text.find("zq7x"), std::string::npos) << found[0].text;
}

TEST(DesignCheck, FormatsOneLinePerFinding) {
    const check::Finding f{"K111",
                           Severity::Warning,
                           {terms::Section::Line, 2, 1, "prompt", {}},
                           "forms[2].lines[1].prompt",
                           "too long"};
    EXPECT_EQ(check::formatFinding("a/b.ATX", f),
              "a/b.ATX: form 2 line 1: prompt: warning: too long [K111]");
    EXPECT_EQ(check::severityName(Severity::Error), "error");
}

// Every code of the catalogue is given by some case of the table, with the catalogue's
// severity, and the catalogue's codes are exactly those CHECKS.md lists (with the lookup
// file check's, tested in tests/data).
TEST(DesignCheck, EveryCodeIsReachedAndListed) {
    std::set<std::string> reached;
    for (const Case& c : designCheckCases())
        for (const Expect& e : c.expected) reached.insert(e.code);
    std::set<std::string> listed;
    for (const check::CheckCode& c : check::designCheckCodes()) {
        listed.insert(std::string(c.code));
        EXPECT_TRUE(reached.count(std::string(c.code))) << c.code << " is reached by no case";
        for (const Case& k : designCheckCases())
            for (const Expect& e : k.expected)
                if (e.code == c.code) {
                    EXPECT_EQ(e.severity, c.severity) << c.code;
                }
    }
    EXPECT_EQ(reached, listed);
    // The set drops duplicates, so a code entered twice makes it smaller than the catalogue.
    EXPECT_EQ(listed.size(), check::designCheckCodes().size()) << "a code is given twice";

    std::ifstream doc(KESTA_SOURCE_DIR "/template/CHECKS.md");
    ASSERT_TRUE(doc) << "template/CHECKS.md";
    std::set<std::string> documented;
    const std::regex row(R"(^\| (K1[0-9][0-9]) \| (error|warning) \|)");
    for (std::string line; std::getline(doc, line);) {
        std::smatch m;
        // Lines that are no table row are passed over. A row whose severity is misspelt is passed
        // over too, and its code is then absent from documented, which the last comparison
        // reports.
        if (!std::regex_search(line, m, row)) continue;
        documented.insert(m[1]);
        for (const check::CheckCode& c : check::designCheckCodes())
            if (c.code == m[1].str()) {
                EXPECT_EQ(m[2].str(), check::severityName(c.severity));
            }
    }
    EXPECT_EQ(documented, listed);
}

// Whatever bytes a file brings, the check reads inside its slots and tables (the sanitizer
// build watches) and names every place as the dump does.
TEST(DesignCheck, AnyBytesGiveDumpPlaces) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        ApplicationTemplate t = runnable();
        auto* bytes = reinterpret_cast<unsigned char*>(&t);
        // Even rounds replace every byte; odd rounds replace about one in eight, which leaves much
        // of the runnable design standing, so that random values meet intact ones.
        for (std::size_t i = 0; i < sizeof t; ++i)
            if (round % 2 == 0 || random() % 8 == 0)
                bytes[i] = static_cast<unsigned char>(random());
        const auto entries = dump::dumpTemplate(t);
        for (const auto& f : check::checkDesign(t)) {
            EXPECT_TRUE(isDumpPlace(entries, f.path)) << f.path;
            EXPECT_FALSE(f.text.empty()) << f.path;
            EXPECT_FALSE(check::placeText(f.place).empty()) << f.path;
        }
    }
}
