// The design check: one small design per finding, built from a design that runs cleanly.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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

// Runs the design check over the table of cases and over designs made on the spot. Each table case
// builds its design, checks it, and compares place, severity and mentioned word finding by
// finding, in order. The dump of the same design serves as the authority for place names, so a
// finding never points to something the dump would not list. The remaining tests cover a new
// template, the secrecy of the password, the output format and random bytes.
class DesignCheckCase : public testing::TestWithParam<Case> {};

// A place names a field as `kesta-cli dump` does, or a form, menu, line, item or lookup file
// whose fields the dump lists under it.
bool isDumpPlace(const std::vector<dump::Entry>& entries, const std::string& place) {
    return std::any_of(entries.begin(), entries.end(), [&](const dump::Entry& e) {
        // The added dot makes the match end at a whole name: "menus[1]" matches
        // "menus[1].escTarget", but "menus[1].esc" does not.
        return e.path == place || e.path.rfind(place + ".", 0) == 0;
    });
}

TEST_P(DesignCheckCase, ReportsExactlyItsFindings) {
    const Case& c = GetParam();
    const ApplicationTemplate design = c.design();
    const std::vector<check::Finding> found = check::checkDesign(design);
    const auto entries = dump::dumpTemplate(design);
    for (const auto& f : found) EXPECT_TRUE(isDumpPlace(entries, f.place)) << f.place;
    // The loop below indexes both lists with one counter, so a difference in size has to end the
    // test here. The lambda runs only on failure and lists what was found.
    ASSERT_EQ(found.size(), c.expected.size()) << [&] {
        std::string all;
        for (const auto& f : found) all += "\n" + check::formatFinding("F", f);
        return all;
    }();
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].place, c.expected[i].place);
        EXPECT_EQ(found[i].severity, c.expected[i].severity) << found[i].place;
        // Only a word is compared, so messages can be reworded as long as they still name the
        // number or page concerned.
        EXPECT_NE(found[i].text.find(c.expected[i].mention), std::string::npos) << found[i].text;
    }
    EXPECT_EQ(check::hasErrors(found),
              std::any_of(c.expected.begin(), c.expected.end(),
                          [](const Expect& e) { return e.severity == Severity::Error; }));
}

INSTANTIATE_TEST_SUITE_P(Designs, DesignCheckCase, testing::ValuesIn(designCheckCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(DesignCheck, ANewTemplateReportsOnlyTheStartItem) {
    // 0 starts from form 1 and 1 from menu 1; both are empty in a new template.
    for (std::uint8_t startFrom : {0, 1}) {
        ApplicationTemplate t = startUp();
        t.startFrom = startFrom;
        const auto found = check::checkDesign(t);
        ASSERT_EQ(found.size(), 1u) << int(startFrom);
        EXPECT_EQ(found[0].place, "startFrom");
        EXPECT_EQ(found[0].severity, Severity::Error);
        EXPECT_NE(found[0].text.find(startFrom ? "menu 1" : "form 1"), std::string::npos);
    }
}

TEST(DesignCheck, NeverShowsThePassword) {
    ApplicationTemplate t = runnable();
    // The letters break the digits rule, so there is a finding whose text could leak the password.
    setSlotText(t.password, "zq7x", true);
    const auto found = check::checkDesign(t);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text.find("zq7x"), std::string::npos) << found[0].text;
}

TEST(DesignCheck, FormatsOneLinePerFinding) {
    const check::Finding f{"forms[2].lines[1].prompt", Severity::Warning, "too long"};
    EXPECT_EQ(check::formatFinding("a/b.ATX", f),
              "a/b.ATX: forms[2].lines[1].prompt: warning: too long");
    EXPECT_EQ(check::severityName(Severity::Error), "error");
}

// Whatever bytes a file brings, the check reads inside its slots and tables (the sanitizer
// build watches) and names every place as the dump does.
TEST(DesignCheck, AnyBytesGiveDumpPlaces) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        ApplicationTemplate t = runnable();
        auto* bytes = reinterpret_cast<unsigned char*>(&t);
        // Even rounds replace every byte. Odd rounds replace about one in eight, so much of the
        // runnable design survives and the check gets past the start item.
        for (std::size_t i = 0; i < sizeof t; ++i)
            if (round % 2 == 0 || random() % 8 == 0)
                bytes[i] = static_cast<unsigned char>(random());
        const auto entries = dump::dumpTemplate(t);
        for (const auto& f : check::checkDesign(t)) {
            EXPECT_TRUE(isDumpPlace(entries, f.place)) << f.place;
            EXPECT_FALSE(f.text.empty()) << f.place;
        }
    }
}
