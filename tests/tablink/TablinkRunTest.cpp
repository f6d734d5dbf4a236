// One run of tablink against a scripted terminal on the virtual clock: the dialogs and
// their cancel paths, the messages with their captions, and the exit status.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <optional>

#include "link/DownloadProtocol.h"
#include "tablink/TablinkRun.h"
#include "tests/link/LinkRig.h"
#include "tests/support/TempDir.h"

namespace kesta::tablink {
namespace {

using test::bytes;
using test::Bytes;
using test::reply;
using ui::Answer;

// Drives runTablink from a parsed command line, with the port, clock, prompter and progress of a
// LinkRig as its environment, then reads back what those recorded. A test first scripts the
// terminal, queues the prompter's files and answers and sets chosen, because run() goes through to
// the exit status without a pause. Prompts are kept in order in rig->prompter.calls, while dialogs
// and offered record the settings callback. The lookup files and tablink.ini lie in the test's own
// temporary folder, so a folder remembered by one run is there for the next run of the same test.
constexpr const char* kCaption = "Download Lookup File";
constexpr const char* kProgramFolder = "/opt/kesta/bin/";

// State carries over between the runs of one test: the rig's records, the dialogs count and the
// ini file. A test that calls run() twice must clear or replace whatever it wants to count afresh.
class TablinkRunTest : public ::testing::Test {
protected:
    // A terminal that answers "ACK" to the command word and to every line it is not told
    // otherwise about.
    void terminalAnswers(std::function<std::optional<std::string>(const Bytes&)> special = {}) {
        // special is captured by value, so the script can outlive this call. What a test's own
        // lambda captures by reference must still last until its runs are over.
        rig->terminal([special](std::size_t, const Bytes& w) {
            // An empty optional from special falls through to ACK, so a test spells out only the
            // answers that differ.
            if (special)
                if (auto r = special(w)) return reply(*r);
            return reply("ACK\r");
        });
    }

    int run(const std::string& line) {
        // Built anew for each run from the current rig, so a test may replace rig between runs
        // without staying tied to the old port or prompter.
        TablinkEnvironment env{rig->port,
                               rig->clock,
                               rig->prompter,
                               rig->progress,
                               [this](TablinkSettings& s) {
                                   ++dialogs;
                                   // Copied before chosen overwrites s, so offered shows what the
                                   // dialog started from and not what it returned.
                                   offered = s;
                                   if (!chosen) return false;
                                   s = *chosen;
                                   return true;
                               },
                               TablinkIni(dir.file("config/tablink.ini")),
                               kProgramFolder,
                               {}};
        return runTablink(parseCommandLine(line), env);
    }

    std::string lookupFile(const std::string& name, const std::string& content) {
        const std::string path = dir.file(name);
        // The content is written byte for byte, so a test decides on line ends and empty lines
        // itself.
        test::writeBytes(path, Bytes(content.begin(), content.end()));
        return path;
    }

    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const auto& c : rig->prompter.calls) out.push_back(c.caption);
        return out;
    }

    test::TempDir dir;
    // Held by pointer so that a test can swap in a fresh rig, with empty records and no terminal
    // script, while dir and its files stay.
    std::unique_ptr<test::LinkRig> rig = std::make_unique<test::LinkRig>();
    std::optional<TablinkSettings> chosen;  // the dialog's OK with these, or its Cancel
    std::optional<TablinkSettings> offered;
    int dialogs = 0;
};

TEST_F(TablinkRunTest, ACommandLineSendsTheFileWithNoDialog) {
    terminalAnswers();
    const std::string path = lookupFile("PARTS.TXT", "A1\r\n\r\nB\r\n");
    // The numbers after the path count from 1 but the settings count from 0: port 2 becomes index
    // 1, and speed 4 becomes index 3, which is 19200 baud.
    EXPECT_EQ(run(path + ",2,4,0"), kExitDone);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(rig->port.device, link::comDevicePath(1));
    EXPECT_EQ(rig->port.line().baudRate, 19200u);
    // "A1" sums to 0x72; an empty line is two zero bytes; "B" is 0x42.
    EXPECT_EQ(rig->port.writes,
              (std::vector<Bytes>{bytes("PDB1\r"), Bytes{'A', '1', 0x00, 0x72, 0x0D},
                                  Bytes{0x00, 0x00, 0x0D}, Bytes{'B', 0x00, 0x42, 0x0D},
                                  bytes("OVER\r")}));
    EXPECT_EQ(rig->prompter.texts(), std::vector<std::string>{"Downloaded completely!"});
    EXPECT_EQ(captions(), std::vector<std::string>{kCaption});
    EXPECT_EQ(rig->progress.captions,
              std::vector<std::string>{"Progress (Download Lookup 1.0)|Downloading..."});
    EXPECT_EQ(rig->progress.closes, 1);
    EXPECT_EQ(rig->port.closes, 1);
    // The command line is not remembered: only the file dialog writes tablink.ini.
    EXPECT_FALSE(std::filesystem::exists(dir.file("config/tablink.ini")));
}

TEST_F(TablinkRunTest, AFullTerminalGetsTheLineFourTimesAndTheRunFails) {
    terminalAnswers([](const Bytes& w) -> std::optional<std::string> {
        if (w != bytes("PDB1\r")) return "FULL\r";
        return std::nullopt;
    });
    // Yes starts a second attempt and No ends the run, so these two answers mean two whole
    // attempts.
    rig->prompter.answers = {Answer::Yes, Answer::No};
    const std::string path = lookupFile("PARTS.TXT", "A1\r\nB\r\n");
    EXPECT_EQ(run(path), kExitFailed);
    const Bytes line{'A', '1', 0x00, 0x72, 0x0D};
    // One first send and three repeats of A1. B and OVER do not go out, because the run does not
    // move past a line that was not accepted.
    const std::vector<Bytes> attempt{bytes("PDB1\r"), line, line, line, line};
    std::vector<Bytes> both = attempt;
    // The retry begins with the command word again, so the same five writes are expected twice,
    // ten in all.
    both.insert(both.end(), attempt.begin(), attempt.end());
    EXPECT_EQ(rig->port.writes, both);
    const std::string failed =
        "Error on downloading!\nCOM1 (" + link::comDevicePath(0) +
        "): the terminal stopped answering or its answers came damaged; check the cable and "
        "download again.";
    EXPECT_EQ(rig->prompter.texts(),
              (std::vector<std::string>{failed, "Failed to download, would you like to retry?",
                                        failed, "Failed to download, would you like to retry?"}));
    // Two messages for each of the two attempts: the error and the retry question.
    EXPECT_EQ(captions(), std::vector<std::string>(4, kCaption));
    EXPECT_EQ(rig->port.discards, 2);  // before the retry, and at the end
    // One close for two attempts: the port stays open across the retry.
    EXPECT_EQ(rig->port.closes, 1);
}

TEST_F(TablinkRunTest, ARetryThatSucceedsEndsTheRunWell) {
    int sends = 0;
    terminalAnswers([&](const Bytes& w) -> std::optional<std::string> {
        // The && makes the counter move only for writes that begin with B. Sends 1 to 4 get NAK
        // and use up the first attempt; send 5, in the second attempt, gets ACK.
        if (w[0] == 'B' && ++sends <= 4) return "NAK\r";
        return std::nullopt;
    });
    rig->prompter.answers = {Answer::Yes};
    const std::string path = lookupFile("PARTS.TXT", "A1\r\nB\r\n");
    EXPECT_EQ(run(path + ",1,5,0"), kExitDone);
    // The retried attempt starts again from the command word and the first line.
    std::string firsts;
    for (const auto& w : rig->port.writes) firsts += static_cast<char>(w[0]);
    // P is PDB1 and O is OVER: P, A and four times B, then after the Yes P, A, B and O.
    EXPECT_EQ(firsts, "PABBBBPABO");
    EXPECT_EQ(rig->prompter.texts().back(), "Downloaded completely!");
}

TEST_F(TablinkRunTest, EachFailureBeforeTheTransferFailsTheRun) {
    const std::string path = lookupFile("PARTS.TXT", "A1\r\n");
    struct Case {
        const char* name;
        // Applied to the fresh rig before the run. An empty function leaves the failure to the
        // command line or to the terminal, which no case here scripts.
        std::function<void(test::LinkRig&)> fault;
        std::string line;
        std::string text;
        std::string caption;
    };
    const Case cases[] = {
        {"no such file", [](test::LinkRig&) {}, dir.file("NONE.TXT"), "Can't open the file!",
         kCaption},
        {"port in use",
         [](test::LinkRig& r) {
             r.port.openResult = Status::failure(link::OpenFailure::InUse, "in use");
         },
         path, "Can't open the COM port!", kCaption},
        {"settings refused", [](test::LinkRig& r) { r.port.refuseSettings = true; }, path,
         "Failed to set communication state", kCaption},
        {"no IR transceiver answers", [](test::LinkRig&) {}, path + ",1,1,1",
         "Can't set the IR device !!!", "Error"},
        {"terminal silent", [](test::LinkRig&) {}, path, "Terminal is not ready!", kCaption},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case keeps one case's port settings and messages out of the next.
        rig = std::make_unique<test::LinkRig>();
        c.fault(*rig);
        EXPECT_EQ(run(c.line), kExitFailed) << c.name;
        // front() on an empty list is undefined, so this check must stop the test and not merely
        // record a failure.
        ASSERT_FALSE(rig->prompter.calls.empty()) << c.name;
        const auto& first = rig->prompter.calls.front();
        // Only the start is compared, because a message can go on with details such as the path
        // and the system's reason.
        EXPECT_EQ(first.text.substr(0, c.text.size()), c.text) << c.name;
        EXPECT_EQ(first.caption, c.caption) << c.name;
        EXPECT_EQ(first.icon, ui::Icon::Exclamation) << c.name;
        EXPECT_FALSE(rig->port.isOpen()) << c.name;
        EXPECT_EQ(rig->progress.opens, 0) << c.name;
    }
}

TEST_F(TablinkRunTest, TheDialogStartsInTheProgramsFolderThenInTheLastOne) {
    terminalAnswers();
    const std::string path = lookupFile("PARTS.TXT", "A1\r\n");
    // One path for each of the two runs below, as each opens the file dialog once.
    rig->prompter.files = {path, path};
    chosen = TablinkSettings{{0, 0}, false};
    EXPECT_EQ(run(""), kExitDone);
    ASSERT_EQ(rig->prompter.calls.front().kind, "open");
    const ui::FileRequest first = rig->prompter.calls.front().request;
    EXPECT_EQ(first.startFolder, kProgramFolder);
    ASSERT_EQ(first.filters.size(), 2u);
    EXPECT_EQ(first.filters[0].description, "Lookup data files {*.TXT}");
    EXPECT_EQ(first.filters[0].pattern, "*.TXT");
    EXPECT_EQ(first.filters[1].description, "All files {*.*}");
    EXPECT_EQ(first.filters[1].pattern, "*.*");
    EXPECT_EQ(first.defaultExtension, "TXT");
    EXPECT_TRUE(first.mustExist);
    // The whole file is compared, so it must hold the folder and nothing else, not even a line
    // end.
    const auto ini = test::readBytes(dir.file("config/tablink.ini"));
    EXPECT_EQ(std::string(ini.begin(), ini.end()), dir.path());  // no final slash

    // Without this, front() would still be the first run's dialog. The second run gets its folder
    // from tablink.ini, since its environment is built anew.
    rig->prompter.calls.clear();
    EXPECT_EQ(run(""), kExitDone);
    EXPECT_EQ(rig->prompter.calls.front().request.startFolder, dir.path());
}

TEST_F(TablinkRunTest, TheDialogsChoiceIsUsedAndStartsFromTheCommandLine) {
    terminalAnswers();
    const std::string path = lookupFile("PARTS.TXT", "A1\r\n");
    rig->prompter.files = {path};
    chosen = TablinkSettings{{2, 3}, false};
    // The empty file name brings up the dialogs, yet the numbers still count: 6,5,1 is offered as
    // indexes 5 and 4 with the flag on.
    EXPECT_EQ(run(",6,5,1"), kExitDone);
    ASSERT_TRUE(offered);
    EXPECT_EQ(*offered, (TablinkSettings{{5, 4}, true}));
    EXPECT_EQ(rig->port.device, link::comDevicePath(2));
    EXPECT_EQ(rig->port.line().baudRate, 19200u);
}

TEST_F(TablinkRunTest, AnOversizedIniIsNamedAndTheDialogOpensInTheProgramsFolder) {
    // The folder has to be made here, because the ini must exist before the first run.
    std::filesystem::create_directories(dir.file("config"));
    // One byte over the limit. A row of slashes is itself a usable folder name, so a start folder
    // of kProgramFolder shows that the content was not used.
    test::writeBytes(dir.file("config/tablink.ini"), Bytes(TablinkIni::kMaxSize + 1, '/'));
    EXPECT_EQ(run(""), kExitDone);  // the file dialog cancelled
    ASSERT_EQ(rig->prompter.texts().size(), 1u);
    EXPECT_EQ(rig->prompter.texts()[0],
              dir.file("config/tablink.ini") +
                  " is larger than 64 KiB, so it holds no folder and is not read; the file "
                  "dialog opens in the program's folder");
    // The open request is the last call, so the message came before the dialog.
    EXPECT_EQ(rig->prompter.calls.back().kind, "open");
    EXPECT_EQ(rig->prompter.calls.back().request.startFolder, kProgramFolder);
}

TEST_F(TablinkRunTest, CancellingADialogEndsWellWithoutOpeningThePort) {
    const std::string path = lookupFile("PARTS.TXT", "A1\r\n");
    // The file dialog cancelled: no settings dialog, nothing remembered.
    EXPECT_EQ(run(""), kExitDone);
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("config/tablink.ini")));
    // The settings dialog cancelled, after the folder was remembered.
    rig->prompter.files = {path};
    chosen.reset();
    EXPECT_EQ(run(""), kExitDone);
    EXPECT_EQ(dialogs, 1);
    // The folder is saved once the file is picked, so a Cancel in the settings dialog does not
    // undo it.
    EXPECT_TRUE(std::filesystem::exists(dir.file("config/tablink.ini")));
    // Covers both runs, since they share one rig.
    EXPECT_EQ(rig->port.opens, 0);
    EXPECT_TRUE(rig->prompter.texts().empty());
}

TEST_F(TablinkRunTest, AFileThatCannotBeReadIsReportedBeforeTheSettingsDialog) {
    // The file dialog only offers existing files; this one is gone (or unreadable) by then.
    rig->prompter.files = {dir.file("GONE.TXT")};
    // The settings dialog would answer OK, so the failure cannot come from a Cancel there.
    chosen = TablinkSettings{};
    EXPECT_EQ(run(""), kExitFailed);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(rig->prompter.texts(),
              std::vector<std::string>{"Can't open the file!\n" + dir.file("GONE.TXT") +
                                       ": No such file or directory"});
    EXPECT_EQ(rig->port.opens, 0);

    // A FIFO chosen in the dialog: refused at once, not waited on for a writer.
    const std::string fifo = dir.file("FIFO.TXT");
    // A blocking open of a FIFO for reading waits until a writer appears, so a run that opened it
    // that way would hang here instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A new rig, so that texts() and opens hold the results of this run alone.
    rig = std::make_unique<test::LinkRig>();
    rig->prompter.files = {fifo};
    EXPECT_EQ(run(""), kExitFailed);
    EXPECT_EQ(rig->prompter.texts(),
              std::vector<std::string>{"Can't open the file!\n" + fifo + ": not a regular file"});
    EXPECT_EQ(rig->port.opens, 0);
}

}  // namespace
}  // namespace kesta::tablink
