// The text form of a design: what it says for the documented bytes, what build makes of it,
// the errors it refuses, and the round trip build(text(F)) == F for every file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "link/Clock.h"
#include "simulator/TerminalSimulator.h"
#include "template/DesignText.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

using namespace kesta;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Offsets count the 8 signature bytes, so a position in ApplicationTemplate is 8 less. The ten
// menus of 250 bytes start at 35, which puts form 1 at 35 + 10 * 250 = 2535; a form takes 601
// bytes, and form 2 starts at 3136.
constexpr std::size_t kForm1 = 2535;  // file offsets
constexpr std::size_t kMenu1 = 35;
constexpr std::size_t kBarcode = 11;

// Gives the raw bytes: signature, template from byte 8, zeros up to 10596. The template must not
// be larger than the 10588 bytes behind the signature, or the second copy would run past the
// buffer.
Bytes fileOf(const ApplicationTemplate& t) {
    Bytes b(10596, 0);
    std::memcpy(b.data(), "T2x-4.00", 8);
    std::memcpy(b.data() + 8, &t, sizeof t);
    return b;
}

ApplicationTemplate freshDesign() {
    ApplicationTemplate t{};
    newTemplate(t);
    return t;
}

// The stock-count design of the user guide.
ApplicationTemplate countDesign() {
    // This design is compared with the text expected below and with docs/examples/COUNT.ATX, whose
    // text the guide shows, so a change here has to be made in those places too.
    ApplicationTemplate t = freshDesign();
    t.startFrom = 1;
    FormRecord& f = t.forms[0];
    f.escTarget = targetMenu(1);
    f.dataType[0] = kTypePrompt;
    setSlotText(f.prompt[0], "COUNT STOCK");
    f.dataType[1] = kTypeText;
    setSlotText(f.prompt[1], "Item:");
    f.minLength[1] = 1;
    f.maxLength[1] = 13;
    f.dataType[2] = kTypeInteger;
    setSlotText(f.prompt[2], "Qty:");
    f.inputSource[2] = 1;
    f.minLength[2] = 1;
    f.maxLength[2] = 5;
    MenuRecord& m = t.menus[0];
    m.captionOn = 1;
    setSlotText(m.caption, "WAREHOUSE");
    setSlotText(m.itemName[0], "1.Count stock");
    m.itemNext[0] = targetForm(1);
    // No target is set for item 2: it keeps that of a new design, and the text has no next key for
    // it.
    setSlotText(m.itemName[1], "2.Main menu");
    return t;
}

// A file that is no design records a failure and gives an empty text, because the ASSERT macros,
// which return without a value, cannot be used in a function that returns one. With all set, keys
// at their default values are written as well.
std::string textOf(const Bytes& file, bool all = false) {
    auto f = text::designFromFile(file);
    EXPECT_TRUE(f.has_value());
    return f ? text::designText(*f, {all}) : std::string();
}

// Turns each build error into a test failure of its own, with its place. After an error the result
// is empty, so a caller that reads at fixed offsets checks the size first.
Bytes built(const std::string& source) {
    text::BuildResult r = text::buildDesign(source);
    for (const auto& e : r.errors) ADD_FAILURE() << text::formatError("t.toml", e);
    return r.bytes;
}

// The newlines on both sides make it a match of a whole line: 36 = "02" is not found inside 2536 =
// "02". The one put in front of the text lets its first line match too.
bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

const std::string kHeader =
    "# A T20 design, in the text form of kesta-cli: `kesta-cli build` makes the .ATX again.\n"
    "# A key left out keeps the value of a new design.\n";

}  // namespace

TEST(DesignText, ANewDesignIsTheHeaderAloneAndBuildsBackToItsFile) {
    const Bytes file = fileOf(freshDesign());
    EXPECT_EQ(textOf(file), kHeader);
    const Bytes b = built(kHeader);
    ASSERT_EQ(b.size(), 10596u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "T2x-4.00");
    EXPECT_EQ(std::string(b.begin() + 8604, b.begin() + 8619), "   DAVENTRIX   ");
    EXPECT_EQ(b[10496], 0x40);
    EXPECT_EQ(b, file);
}

TEST(DesignText, TheGuidesExampleReadsInTheEditorsWords) {
    const std::string expected =
        kHeader +
        "start = \"menu 1\"\n"
        "\n# Form page: form 1\n[[form]]\nname = \"form 1\"\nesc = \"menu 1\"\n"
        "\n[[form.line]]\nline = 1\ntype = \"prompt\"\nprompt = \"COUNT STOCK\"\n"
        "\n[[form.line]]\nline = 2\ntype = \"text\"\nprompt = \"Item:\"\n"
        "min_length = 1\nmax_length = 13\n"
        "\n[[form.line]]\nline = 3\ntype = \"integer\"\nprompt = \"Qty:\"\n"
        "source = \"keypad\"\nmin_length = 1\nmax_length = 5\n"
        "\n# Menu page: menu 1\n[[menu]]\nname = \"menu 1\"\n"
        "menu_caption = true\ncaption = \"WAREHOUSE\"\n"
        "\n[[menu.item]]\nitem = 1\nname = \"1.Count stock\"\nnext = \"form 1\"\n"
        "\n[[menu.item]]\nitem = 2\nname = \"2.Main menu\"\n";
    const Bytes file = fileOf(countDesign());
    EXPECT_EQ(textOf(file), expected);
    EXPECT_EQ(built(expected), file);
    // --all writes every key, and builds the same file.
    const std::string all = textOf(file, true);
    EXPECT_TRUE(hasLine(all, "font = \"small\""));
    EXPECT_TRUE(hasLine(all, "code39 = true"));
    EXPECT_TRUE(hasLine(all, "[barcode.code39_parameters]"));
    EXPECT_EQ(built(all), file);
}

TEST(DesignText, BuildPutsEachKeyAtItsDocumentedPlace) {
    const Bytes b = built(
        "start = \"menu 1\"\n"
        "delimiters = [\";\", \"|\"]\n"
        "password = \"1234567890\"\n"
        "com_port = \"COM3\"\nbaud_rate = \"19200\"\n"
        "[[form]]\nname = \"form  2\"\nnext = \"menu 10\"\n"
        "[[form.line]]\nline = 3\ntype = \"lookup\"\nmax_length = 8\nprompt = \"Qty\"\n"
        "save_field_data = true\nleading_code = \"ABCDEF\"\n"
        "[[lookup]]\nname = \"2nd lookup file\"\nkey_field = 3\ndelimiter = \",\"\n"
        "lengths = [10, 5, 20]\ncan_be_uploaded = false\n"
        "[wedge]\ncapital_lock = \"Always locked\"\ndigits_layout = \"Upper position\"\n"
        "shift_capital_lock_type = \"Shift-lock keyboard\"\nkeyboard_type = \"PS2-30\"\n"
        "[barcode]\ncode39 = false\n"
        "[barcode.codabar_parameters]\nstart_stop_character = \"ABCD / TN*E\"\n"
        "[settings.security_checking]\ndownload_program = true\n"
        "[pages]\nwelcome = [\"   DAVENTRIX   \", \"HELLO\"]\n");
    ASSERT_EQ(b.size(), 10596u);
    EXPECT_EQ(b[10], 1);
    EXPECT_EQ(b[8602], ';');
    EXPECT_EQ(b[8603], '|');
    EXPECT_EQ(std::string(b.begin() + 10486, b.begin() + 10496), "1234567890");  // no terminator
    // A value chosen from a list is stored as a number: COM3 as 2 and 19200 as 3.
    EXPECT_EQ(b[8], 2);
    EXPECT_EQ(b[9], 3);
    // The two spaces in "form  2" do not matter: the keys still land in the second record, at 2535
    // + 601 = 3136.
    const std::size_t form2 = kForm1 + 601;
    EXPECT_EQ(b[form2 + 2], 20);                // next: menu 10
    EXPECT_EQ(b[form2 + 15 + 2], kTypeLookup);  // line 3
    EXPECT_EQ(b[form2 + 207 + 2], 8);
    // Prompt slots take 21 bytes, so the third starts at 23 + 2 * 21 = 65 in the form. The
    // explicit length 4 keeps the terminator in the compared string.
    EXPECT_EQ(std::string(b.begin() + form2 + 23 + 42, b.begin() + form2 + 23 + 46),
              std::string("Qty\0", 4));
    EXPECT_EQ(b[form2 + 239 + 2], 1);
    // Leading code slots take 6 bytes, so the third starts at 535 + 2 * 6 = 547. Six characters
    // fill it and leave no room for a terminator.
    EXPECT_EQ(std::string(b.begin() + form2 + 535 + 12, b.begin() + form2 + 535 + 18), "ABCDEF");
    EXPECT_EQ(b[form2 + 583 + 2], 1);  // the next slot's neighbour keeps its default
    const std::size_t lookup2 = 8545 + 19;
    EXPECT_EQ(b[lookup2 + 2], 2);
    EXPECT_EQ(Bytes(b.begin() + lookup2 + 11, b.begin() + lookup2 + 14), (Bytes{10, 5, 20}));
    // The extra block holds one delimiter per lookup file from its byte 2 and one upload flag per
    // file from byte 5, so the second file has bytes 3 and 6.
    EXPECT_EQ(b[10496 + 3], ',');
    EXPECT_EQ(b[10496 + 6], 0);
    // Several wedge keys share this byte: 0x54 is 0x40 | 0x10 | 0x04, so a key that overwrote its
    // neighbours' bits would show here.
    EXPECT_EQ(b[kBarcode + 4], 0x54);
    EXPECT_EQ(b[kBarcode + 3], 26);
    EXPECT_EQ(b[kBarcode + 0], 0x1B);  // 9B without Code 39
    // 0x38 is 3 << 4 | 0x08: the number of the start/stop pair and the bit that must go with it. A
    // pair without that bit cannot be stated by the key and goes to the residue, as a case further
    // down shows.
    EXPECT_EQ(b[kBarcode + 7] & 0x38, 0x38);
    EXPECT_EQ(b[10466 + 12], 1);
    EXPECT_EQ(std::string(b.begin() + 8604 + 16, b.begin() + 8604 + 22), std::string("HELLO\0", 6));
    // The list gave two rows, so row 3 keeps the text of a new design.
    EXPECT_EQ(std::string(b.begin() + 8604 + 32, b.begin() + 8604 + 47), "   Generator   ");
}

// Files no editor makes: each must come back byte for byte, and the bytes the keys cannot
// state show in the residue.
TEST(DesignText, EveryOddFileComesBackByteForByte) {
    // make alters the raw bytes of a new design's file, and line is one line the text then has to
    // hold. One line is enough, since the round trip covers the other bytes.
    struct Case {
        const char* name;
        std::function<void(Bytes&)> make;
        const char* line;  // expected in the text
    };
    const Case cases[] = {
        {"leftovers behind a prompt",
         [](Bytes& f) { std::memcpy(&f[kForm1 + 23], "Qty\0ntity", 9); },
         "2562 = \"6E 74 69 74 79\""},
        {"a data type with no label", [](Bytes& f) { f[kForm1 + 15] = 42; }, "2550 = \"2A\""},
        {"a flag holding 2", [](Bytes& f) { f[kMenu1 + 1] = 2; }, "36 = \"02\""},
        {"a length above 50", [](Bytes& f) { f[kForm1 + 207] = 70; }, "2742 = \"46\""},
        {"a prompt without terminator", [](Bytes& f) { std::memset(&f[kForm1 + 23], 'A', 21); },
         "2558 = \"41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41\""},
        {"a full leading code", [](Bytes& f) { std::memcpy(&f[kForm1 + 535], "123456", 6); },
         "leading_code = \"123456\""},
        {"run-time bytes",
         [](Bytes& f) {
             f[kForm1 + 600] = 3;
             f[kMenu1 + 248] = 2;
         },
         "form1.current_line = 3"},
        {"the reserved byte of a menu", [](Bytes& f) { f[kMenu1 + 249] = 7; },
         "menu1.byte_249 = 7"},
        {"unused barcode bits",
         [](Bytes& f) {
             f[kBarcode + 7] |= 0x07;
             f[kBarcode + 22] = 9;
         },
         "18 = \"87\""},
        {"codabar pair without its bit", [](Bytes& f) { f[kBarcode + 7] |= 0x20; }, "18 = \"A0\""},
        {"a second delimiter after none",
         [](Bytes& f) {
             // The list of delimiters cannot state a second one after none, so the ';' (3B) shows
             // in the residue at its own offset.
             f[8602] = 0;
             f[8603] = ';';
         },
         "8603 = \"3B\""},
        {"the old signature", [](Bytes& f) { std::memcpy(f.data(), "T2x-3.10", 8); }, "6 = \"31\""},
        {"a tail that is not zero", [](Bytes& f) { f[10595] = 0xEE; }, "10595 = \"EE\""},
        {"a short file", [](Bytes& f) { f.resize(500); }, "size = 500"},
        {"a long file",
         [](Bytes& f) {
             f.resize(11000, 0);
             f[10999] = 1;
         },
         "10999 = \"01\""},
        {"bytes above 0x7E in a caption",
         [](Bytes& f) { std::memcpy(&f[kMenu1 + 2], "\xE9t\xE9\0", 4); },
         "caption = \"\\u00E9t\\u00E9\""},
    };
    for (const Case& c : cases) {
        Bytes file = fileOf(freshDesign());
        c.make(file);
        const std::string t = textOf(file);
        // Residue lines are keyed by file offset: the bytes behind "Qty" and its terminator start
        // at 2535 + 23 + 4 = 2562. A run is split after 16 bytes, which is why the prompt of 21
        // letters A is looked up by a line of 16.
        EXPECT_TRUE(hasLine(t, c.line)) << c.name << "\n" << t;
        EXPECT_EQ(built(t), file) << c.name;
    }
}

// Every design file kept in the repository: the guide's examples and the fuzz seeds (a short
// file, an old template, one with bytes after the tail among them).
TEST(DesignText, EveryDesignFileOfTheRepositoryComesBack) {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"/docs/examples", "/fuzz/corpus/fuzz_template_file"})
        for (const auto& e :
             std::filesystem::directory_iterator(std::string(KESTA_SOURCE_DIR) + folder))
            if (e.path().extension() == ".ATX") files.push_back(e.path());
    // Guards against an empty list, with which the loop below would pass without reading a file.
    ASSERT_NE(std::find(files.begin(), files.end(),
                        std::filesystem::path(KESTA_SOURCE_DIR "/docs/examples/COUNT.ATX")),
              files.end());
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        const Bytes file{std::istreambuf_iterator<char>(in), {}};
        auto f = text::designFromFile(file);
        ASSERT_TRUE(f) << path;
        // An upgraded file cannot come back as it was read, so it is compared with the bytes of
        // its upgraded form.
        EXPECT_EQ(built(text::designText(*f)), f->upgraded ? f->bytes : file) << path;
        EXPECT_EQ(built(text::designText(*f, {true})), f->bytes) << path;
    }
}

// The guide shows the text of its example design: it must be what `text` writes for it.
TEST(DesignText, TheGuideShowsTheTextOfItsExample) {
    std::ifstream guide(KESTA_SOURCE_DIR "/docs/guide.md");
    const std::string doc{std::istreambuf_iterator<char>(guide), {}};
    const std::string command =
        "    build/cli/kesta-cli text docs/examples/COUNT.ATX -o count.toml\n\n";
    const std::size_t at = doc.find(command);
    ASSERT_NE(at, std::string::npos);
    std::string shown;  // the indented block after the command, indent taken off
    for (std::size_t p = at + command.size(); p < doc.size();) {
        const std::size_t end = doc.find('\n', p);
        const std::string line = doc.substr(p, end - p);
        // The first line that is neither empty nor indented by four ends the block. Empty lines
        // stay in, as the text form puts them between its tables; the surplus ones at the end come
        // off after the loop.
        if (!line.empty() && line.rfind("    ", 0) != 0) break;
        shown += (line.empty() ? "" : line.substr(4)) + "\n";
        p = end + 1;
    }
    while (shown.size() > 1 && shown.substr(shown.size() - 2) == "\n\n") shown.pop_back();
    std::ifstream in(KESTA_SOURCE_DIR "/docs/examples/COUNT.ATX", std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(shown, textOf(file));
    EXPECT_EQ(file, fileOf(countDesign()));
}

TEST(DesignText, AnOldTemplateIsTheDesignOpenUpgradesItTo) {
    Bytes file = fileOf(countDesign());
    std::memcpy(file.data(), "T2x-3.10", 8);
    std::memset(&file[10496], 0, 14);                  // no extra settings block
    // The literal holds 14 characters and a terminator of its own, hence 15 bytes. The upgrade has
    // to replace this row, which the last check confirms.
    std::memcpy(&file[9933], "old prompt row\0", 15);  // recordPromptPage row 1
    auto f = text::designFromFile(file);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->upgraded);
    const Bytes b = built(text::designText(*f));
    EXPECT_EQ(b, fileOf(countDesign()));  // signature, extra block and rows as Save writes them
    EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "T2x-4.00");
    EXPECT_EQ(Bytes(b.begin() + 10496, b.begin() + 10510),
              (Bytes{0x40, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::string(b.begin() + 9933, b.begin() + 9953), " Turn ON  prompting ");
}

TEST(DesignText, OnlyTheTwoSignaturesAreDesigns) {
    Bytes file = fileOf(freshDesign());
    file[7] = '1';  // T2x-4.01
    EXPECT_FALSE(text::designFromFile(file));
    EXPECT_FALSE(text::designFromFile(Bytes{'T', '2', 'x'}));
}

// Random byte patterns behind either signature, of any length: build(text(F)) is F itself,
// or for a file that predates the extra block the file Save writes after Open.
TEST(DesignText, RandomBytePatternsRoundTrip) {
    std::mt19937 random(20261222);
    for (int round = 0; round < 300; ++round) {
        // Every tenth round takes a length from 8 to 12007, so both cut and overlong files can
        // occur; 8 is the least that can hold the signature copied in below.
        const std::size_t size = round % 10 == 0 ? 8 + random() % 12000 : 10596;
        Bytes file(size);
        for (auto& b : file) b = static_cast<std::uint8_t>(random());
        std::memcpy(file.data(), round % 3 ? "T2x-4.00" : "T2x-3.10", 8);
        // A random byte would be 0x40, as in a new design, only about once in 256 rounds, so three
        // rounds of four get it set.
        if (round % 4 && size > 10496) file[10496] = 0x40;
        auto f = text::designFromFile(file);
        ASSERT_TRUE(f);
        const std::string t = text::designText(*f);
        const Bytes b = built(t);
        EXPECT_EQ(b, f->bytes) << "round " << round;
        if (!f->upgraded) {
            EXPECT_EQ(b, file) << "round " << round;
        }
        // The text is stable as well: reading the built file again gives the same text, upgraded
        // or not.
        auto again = text::designFromFile(b);
        ASSERT_TRUE(again);
        EXPECT_EQ(text::designText(*again), t) << "round " << round;
    }
}

// Designs the editor could make, with random values in every field: nothing needs a residue.
TEST(DesignText, RandomEditorDesignsNeedNoResidue) {
    std::mt19937 random(7);
    // Gives 0 to n - 1. n may go up to 256, where the result still fits its byte.
    auto pick = [&](int n) {
        return static_cast<std::uint8_t>(random() % static_cast<unsigned>(n));
    };
    for (int round = 0; round < 50; ++round) {
        ApplicationTemplate t = freshDesign();
        t.startFrom = pick(2);
        for (FormRecord& f : t.forms) {
            f.font = pick(2), f.escTarget = pick(21), f.nextTarget = pick(21),
            f.dateStamp = pick(13);
            for (int i = 0; i < kLineCount; ++i) {
                f.dataType[i] = pick(11), f.lineLookup[i] = pick(25), f.maxLength[i] = pick(51);
                f.minLength[i] = pick(51), f.alignment[i] = pick(4), f.autoEnter[i] = pick(3);
                f.fixedLength[i] = pick(256), f.prefixFlag[i] = pick(2);
                setSlotText(f.prompt[i], std::string(pick(21), 'a' + pick(26)));
                setSlotText(f.leadingCode[i], std::string(pick(7), '0' + pick(10)), true);
            }
        }
        for (MenuRecord& m : t.menus)
            for (int i = 0; i < kItemCount; ++i) {
                setSlotText(m.itemName[i], std::string(pick(21), 'A' + pick(26)));
                m.itemNext[i] = pick(21);
            }
        for (auto& b : t.barcode.bytes) b = pick(256);
        // These bits have no key, and a set one would need a residue: 0x09 in byte 2, 0x07 in byte
        // 7, 0x63 in byte 11. The masks have to follow the loop above, which fills every byte.
        t.barcode.bytes[2] &= 0xF6, t.barcode.bytes[7] &= 0xF8, t.barcode.bytes[11] &= 0x9C;
        t.barcode.bytes[3] = pick(28);
        t.barcode.bytes[20] = static_cast<std::uint8_t>(pick(9) << 4 | 6), t.barcode.bytes[22] = 3;
        // The byte is put together from separate choices: exactly one of 0x80, 0x40 and 0x20, then
        // bit 0, and two fields of two bits that take 0, 1 or 2 and never 3.
        t.barcode.bytes[4] =
            static_cast<std::uint8_t>((0x80 >> pick(3)) | pick(2) | pick(3) << 1 | pick(3) << 3);
        // The start/stop pair is written with its bit 0x08 or not at all, since a pair alone would
        // go to the residue. The top two bits are kept here and drawn anew below, from 0 to 2.
        t.barcode.bytes[7] = static_cast<std::uint8_t>((t.barcode.bytes[7] & 0xC0) |
                                                       (pick(2) ? (pick(4) << 4 | 8) : 0));
        for (int p : {12, 14, 16, 18}) {
            // The lower seven bits run from 1 to 127, never 0, in both bytes of the pair; bit 7 of
            // the first is a separate choice.
            t.barcode.bytes[p] = static_cast<std::uint8_t>(pick(2) << 7 | (1 + pick(127)));
            t.barcode.bytes[p + 1] = static_cast<std::uint8_t>(1 + pick(127));
        }
        for (int i : {6})
            t.barcode.bytes[i] =
                static_cast<std::uint8_t>((t.barcode.bytes[i] & 0xF0) | pick(3) << 2 | pick(3));
        t.barcode.bytes[7] = static_cast<std::uint8_t>((t.barcode.bytes[7] & 0x3F) | pick(3) << 6);
        t.barcode.bytes[9] =
            static_cast<std::uint8_t>((t.barcode.bytes[9] & 0x0F) | pick(3) << 6 | pick(3) << 4);
        const Bytes file = fileOf(t);
        const std::string text = textOf(file);
        EXPECT_EQ(text.find("[residue]"), std::string::npos) << "round " << round << "\n" << text;
        EXPECT_EQ(built(text), file) << "round " << round;
    }
}

TEST(DesignText, AKeyTakenOutGivesTheNewDesignsValueEvenWhenItsByteIsInTheResidue) {
    Bytes file = fileOf(freshDesign());
    file[kBarcode + 11] = 0x10 | 0x61;  // "Negative Barcode" on, and bits no editor writes
    const std::string t = textOf(file);
    // The erase below needs the key to be there: find would otherwise give npos and erase would
    // throw. The 24 characters it takes out are the key's line with its newline.
    ASSERT_TRUE(hasLine(t, "negative_barcode = true"));
    std::string edited = t;
    edited.erase(edited.find("negative_barcode = true\n"), 24);
    const Bytes b = built(edited);
    EXPECT_EQ(b[kBarcode + 11], 0x61);  // off, the other bits kept
}

TEST(DesignText, AChangedPromptIsStoredAsTypedOverItsLeftovers) {
    Bytes file = fileOf(freshDesign());
    file[kForm1 + 15] = kTypeText;
    std::memcpy(&file[kForm1 + 23], "Qty\0ntity", 9);
    std::string t = textOf(file);
    const std::size_t at = t.find("prompt = \"Qty\"");
    ASSERT_NE(at, std::string::npos);
    t.replace(at, 14, "prompt = \"Quantity:\"");
    const Bytes b = built(t);
    // The nine characters and their terminator win over the residue line for byte 2562, which is
    // still in the text and lies inside the longer prompt.
    EXPECT_EQ(std::string(b.begin() + kForm1 + 23, b.begin() + kForm1 + 33),
              std::string("Quantity:\0", 10));
    t.replace(t.find("prompt = \"Quantity:\""), 20, "prompt = \"Q\"");
    const Bytes c = built(t);
    EXPECT_EQ(slotText(reinterpret_cast<const char*>(&c[kForm1 + 23]), 21), "Q");
}

TEST(DesignText, BadInputIsRefusedWithItsPlaceAndNothingIsBuilt) {
    struct Case {
        std::string text;
        std::string error;  // "LINE:COLUMN: error: TEXT"
    };
    // Unknown keys and repeated records are placed at their own start, wrong values at the value:
    // in font = 1 the value starts in column 8. In the signature case, byte 4 becomes 35, which is
    // '5', and the file would start with T2x-5.00.
    const Case cases[] = {
        {"colour = \"red\"\n", "1:1: error: unknown key \"colour\""},
        {"[barcode]\ncode40 = true\n", "2:1: error: unknown key \"code40\" in [barcode]"},
        {"[[form]]\nfont = 1\n", "2:8: error: font: expected one of \"small\", \"large\""},
        {"[[form]]\n[[form.line]]\nmax_length = 51\n",
         "3:14: error: max_length: 51 is out of its range 0 to 50"},
        {"[[form]]\n[[form.line]]\nprompt = \"123456789012345678901\"\n",
         "3:10: error: prompt: \"123456789012345678901\" is too long for its slot (21 characters, "
         "at most 20)"},
        {"[[form]]\nesc = \"form 11\"\n",
         "2:7: error: esc: \"form 11\" does not exist (\"Main\", \"form 1\" to \"form 10\", \"menu "
         "1\" to \"menu 10\")"},
        {"[[menu]]\nname = \"menu 2\"\n[[menu.item]]\nnext = \"menu 0\"\n",
         "4:8: error: next: \"menu 0\" does not exist (\"Main\", \"form 1\" to \"form 10\", \"menu "
         "1\" to \"menu 10\")"},
        {"[[form]]\nname = \"form 3\"\n[[form]]\nname = \"form 3\"\n",
         "3:1: error: form 3 is given twice"},
        {"[[form]]\nname = \"form 12\"\n",
         "2:8: error: name: \"form 12\" is not a form (\"form 1\" to \"form 10\")"},
        {"password = \"\xE2\x82\xAC\"\n",
         "1:12: error: password: \"\\u00E2\\u0082\\u00AC\" holds a character the terminal does not "
         "have (only U+0001 to U+00FF)"},
        {"[[form]]\n[[form.line]]\ninitial_value = true\nsave_field_data = false\n",
         "4:1: error: save_field_data: this setting is already given (initial_value and "
         "save_field_data are the same byte)"},
        {"[pages]\nwelcome = [\"a\", \"b\", \"c\", \"d\", \"e\"]\n",
         "2:11: error: welcome: at most 4 entries, not 5"},
        {"delimiters = [\"\"]\n", "1:15: error: delimiters: a delimiter is one character"},
        {"[residue]\n20 = \"0G\"\n",
         "2:6: error: 20: expected bytes in hexadecimal, such as \"00 4A FF\""},
        {"[residue]\nsize = 100\n200 = \"01\"\n",
         "3:7: error: residue byte 200 lies beyond the file's size of 100 bytes"},
        {"[residue]\n4 = \"35\"\n",
         "2:5: error: residue: the file would start with neither \"T2x-4.00\" nor \"T2x-3.10\", "
         "and Open would refuse it"},
        {"[wedge]\ncapital_lock = \"\"\n",
         "2:16: error: capital_lock: \"\" is not one of \"Ignore case\", \"Always locked\", "
         "\"Auto-detection\""},
    };
    for (const Case& c : cases) {
        const text::BuildResult r = text::buildDesign(c.text);
        EXPECT_TRUE(r.bytes.empty()) << c.text;
        ASSERT_FALSE(r.errors.empty()) << c.text;
        // With an empty file name the formatted error starts with a colon, which substr(1) takes
        // off. Only the first error is compared.
        EXPECT_EQ(text::formatError("", r.errors[0]).substr(1), c.error) << c.text;
    }
    // A TOML syntax error keeps its place too.
    const text::BuildResult r = text::buildDesign("start = \"menu 1\"\n[[form]\n");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].line, 2);
    EXPECT_EQ(text::formatError("F.toml", r.errors[0]).rfind("F.toml:2:", 0), 0u);
}

TEST(DesignText, EveryErrorIsReportedInTheOrderOfTheText) {
    const text::BuildResult r = text::buildDesign(
        "[barcode]\nscan_mode = \"Fast\"\n[wedge]\nkeyboard_type = 3\n[[form]]\nfont = \"tiny\"\n");
    ASSERT_EQ(r.errors.size(), 3u);
    EXPECT_EQ(r.errors[0].line, 2);
    EXPECT_EQ(r.errors[1].line, 4);
    EXPECT_EQ(r.errors[2].line, 6);
}

// Keys of many dotted parts and deep nesting are refused before the parser sees them: a
// header of 40,000 parts used to end the program. What a design needs still reads.
TEST(DesignText, DeepKeysAndNestingAreRefusedWithTheirPlace) {
    auto many = [](int n, const std::string& part, const std::string& sep) {
        std::string out = part;
        for (int i = 1; i < n; ++i) out += sep + part;
        return out;
    };
    struct Case {
        std::string text;
        int line, column;
    };
    // The limit is 16 parts or levels, and the place is where it is passed. In [a.a.a the dot
    // behind part 16 is in column 33; with " . " between quoted parts it is in column 97. In x =
    // [[[ the first bracket is in column 5 and the seventeenth in 21; with {a= it is in 5 + 16 * 3
    // = 53.
    const Case cases[] = {
        {"[" + many(40000, "a", ".") + "]\n", 1, 33},
        {"start = \"form 1\"\n[[" + many(17, "\"q\"", " . ") + "]]\n", 2, 97},
        {"x." + many(40000, "b", ".") + " = 1\n", 1, 32},
        {"x = " + std::string(40000, '[') + std::string(40000, ']') + "\n", 1, 21},
        {"x = " + many(40000, "{a=", "") + "1" + std::string(40000, '}') + "\n", 1, 53},
    };
    for (const Case& c : cases) {
        const text::BuildResult r = text::buildDesign(c.text);
        ASSERT_EQ(r.errors.size(), 1u) << c.text.substr(0, 40);
        EXPECT_TRUE(r.bytes.empty());
        EXPECT_EQ(r.errors[0].line, c.line) << c.text.substr(0, 40);
        EXPECT_EQ(r.errors[0].column, c.column) << c.text.substr(0, 40);
    }
    // Dots and brackets inside strings and comments are no keys or lists.
    const text::BuildResult fine = text::buildDesign(
        "# [[[[[[[[[[[[[[[[[[[[ a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r\n"
        "password = \"1.2.3.4.5\"\n"
        "[pages]\nwelcome = [\"[[[[[[.[[[[[[[[\", '''{{{{{{{{{{{{{{{''']\n"
        "[barcode.code39_parameters]\nverify_checksum = true\n");
    EXPECT_TRUE(fine.ok()) << (fine.errors.empty() ? "" : fine.errors[0].message);
}

// Designs tried in the simulator: the bytes it writes (the current line, the selected item,
// byte 249, the counts derived when a run starts) stand named in [runtime], none in the
// residue, and the text builds back byte for byte. Without them it is the untried file's text.
TEST(DesignText, ADesignTriedInTheSimulatorNamesItsRuntimeBytes) {
    using namespace kesta::sim;
    struct Case {
        const char* name;
        ApplicationTemplate design;
        std::vector<KeyCode> keys;
        std::vector<std::string> lines;  // in the [runtime] table
    };
    ApplicationTemplate fromForm = countDesign();
    fromForm.startFrom = 0;
    const Case cases[] = {
        {"a menu, then a form, left on its second input line",
         countDesign(),
         {kKey1, kKey1, kKey7, kKeyEnter},
         {"form1.last_input_line = 3", "form1.current_line = 2", "menu1.item_count = 2"}},
        {"a menu left on its second item by Esc from the form",
         countDesign(),
         {kKey1, kKeyDown, kKeyUp, kKey1, kKeyEsc, kKeyDown},
         {"form1.last_input_line = 3", "form1.current_line = 1", "menu1.item_count = 2",
          "menu1.selected_item = 1"}},
        {"a form as the start, a record done and begun again",
         fromForm,
         {kKey1, kKey7, kKeyEnter, kKey2, kKeyEnter},
         {"form1.last_input_line = 3", "form1.current_line = 1", "menu1.item_count = 2"}},
    };
    for (const Case& c : cases) {
        // The simulator writes into the design it is given, so each case runs on a copy and the
        // untried bytes are taken before the first key.
        ApplicationTemplate t = c.design;
        const Bytes untried = fileOf(t);
        link::VirtualClock clock;
        TerminalSimulator s(t, clock);
        s.showMainMenu(true);
        for (KeyCode k : c.keys) s.handleKey(k);
        const Bytes tried = fileOf(t);
        ASSERT_NE(tried, untried) << c.name;

        const std::string text = textOf(tried);
        EXPECT_EQ(text.find("[residue]"), std::string::npos) << c.name << "\n" << text;
        const std::size_t at = text.find("\n[runtime]\n");
        ASSERT_NE(at, std::string::npos) << c.name << "\n" << text;
        std::vector<std::string> lines;
        // 11 is the length of the heading with its two newlines. The rest is read to the end of
        // the text, so a table after [runtime] would fail the comparison.
        std::string rest = text.substr(at + 11);
        for (std::size_t end; (end = rest.find('\n')) != std::string::npos;
             rest = rest.substr(end + 1))
            lines.push_back(rest.substr(0, end));
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(built(text), tried) << c.name;

        const auto file = text::designFromFile(tried);
        // Leaving the run-time bytes out of the text and clearing them in the file have to agree:
        // both lead back to the untried bytes.
        const std::string fresh = text::designText(*file, {false, false});
        EXPECT_EQ(fresh, textOf(untried)) << c.name;
        EXPECT_EQ(built(fresh), untried) << c.name;
        EXPECT_EQ(text::withoutRuntime(*file).bytes, untried) << c.name;
    }
}
