// Where the received records go: OUT.TXT.partial beside the data file, every record in it
// before its "ACK" goes out, put in place however the receive ends; the checks before the
// port opens, a final rename that fails, a full disk, long names and links.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/DataReceive.h"
#include "tests/link/LinkRig.h"
#include "tests/link/StrictTerminal.h"
#include "tests/support/IsolatedRun.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

namespace fs = std::filesystem;

// Runs complete receives against a simulated terminal and port, and judges them by the files on
// disk, the texts the prompter was given and the writes the port saw. A Receive ties the records,
// the rig, the terminal and the request together; a test sets its hooks first and then calls
// run(). The hooks wrap the port's write handler, so a test can read the files, or change what the
// receive will meet next, after an answer is written and before the terminal hears it. Expected
// file contents are built by fileOf from the same records the terminal uploads.
std::vector<std::string> someRecords(std::size_t n, std::size_t length = 6) {
    std::vector<std::string> records;
    for (std::size_t i = 0; i < n; ++i) {
        std::string r = "R" + std::to_string(i) + ",";
        // Pads with a letter that changes from record to record, so a swapped or doubled record
        // shows: record 0 is "R0,aaa", record 27 is "R27,bb". The comparison keeps the unsigned
        // subtraction from wrapping when the prefix alone is longer than `length`; such a record
        // gets no padding.
        r +=
            std::string(length > r.size() ? length - r.size() : 0, static_cast<char>('a' + i % 26));
        records.push_back(r);
    }
    return records;
}

// The data file as it should be after the first `count` records, each ended by CR LF. `count` must
// not exceed the number of records, since the index is not checked.
std::string fileOf(const std::vector<std::string>& records, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += records[i] + "\r\n";
    return text;
}

std::string textOf(const std::string& path) {
    const auto b = readBytes(path);
    return {b.begin(), b.end()};
}

// Each text is followed by "|", the last one too, so an expected string built on this ends its
// list with "|" and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& t : texts) out += t + "|";
    return out;
}

// One receive against a strict terminal uploading `records`.
struct Receive {
    // The parameter has been moved from by the time the terminal is built, so the terminal is
    // given `this->records`, the member of the same name.
    explicit Receive(std::vector<std::string> records, std::string target)
        : records(std::move(records)), terminal(rig.port, rig.clock, this->records, {}) {
        request.target = {"/dev/ttyT20", 0, false};
        request.outputPath = std::move(target);
    }
    link::ReceiveResult run() { return link::receiveFromTerminal(rig.ctx, request); }
    // Calls `seen` with every write before the terminal hears it; from the first write that
    // `seen` answers false on, the terminal hears nothing more.
    void beforeEachWrite(std::function<void(const std::string&)> seen) {
        beforeEachWriteHears([seen](const std::string& w) {
            seen(w);
            return true;
        });
    }
    // Puts `seen` in front of the handler already on the port, so it has to be called after the
    // terminal is constructed and before run(). `deaf` lives inside the stored handler and keeps
    // its value from one write to the next.
    void beforeEachWriteHears(std::function<bool(const std::string&)> seen) {
        auto terminalHears = rig.port.onWrite;
        rig.port.onWrite = [seen, terminalHears, deaf = false](const Bytes& w) mutable {
            // Once `deaf` is set, the short circuit skips `seen` as well, so a hook that answered
            // false is not called again for later writes.
            deaf = deaf || !seen(std::string(w.begin(), w.end()));
            if (!deaf) terminalHears(w);
        };
    }

    // Members are initialised in the order declared here, whatever the constructor's list says:
    // `records` and `rig` must stay above `terminal`, which is built from both.
    std::vector<std::string> records;
    LinkRig rig;
    StrictTerminal terminal;
    link::ReceiveRequest request;
};

TEST(ReceiveFile, EveryRecordIsInThePartialFileBeforeItsAckGoesOut) {
    TempDir dir;
    const std::string out = dir.file("OUT.TXT");
    Receive receive(someRecords(12), out);
    std::vector<std::string> atEachAck;
    receive.beforeEachWrite([&](const std::string& w) {
        // The hook runs before the terminal hears the "ACK", so the file is read while the
        // terminal is still waiting for its answer.
        if (w == "ACK\r") atEachAck.push_back(textOf(out + ".partial"));
    });
    const auto result = receive.run();
    ASSERT_EQ(atEachAck.size(), 12u);
    // The first "ACK" must find one record in the file and the twelfth all twelve. A record
    // written, or flushed, only after its answer would leave the text one record short here.
    for (std::size_t i = 0; i < atEachAck.size(); ++i)
        EXPECT_EQ(atEachAck[i], fileOf(receive.records, i + 1)) << "at the ACK of record " << i;
    EXPECT_EQ(result.outcome, link::ReceiveOutcome::Completed);
    EXPECT_EQ(result.dataFile, out);
    EXPECT_EQ(textOf(out), fileOf(receive.records, 12));
    // Nothing else may remain in the folder, so the .partial file and the journal beside it must
    // be gone as well.
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"OUT.TXT"});
}

TEST(ReceiveFile, TheRecordsTakenAreInTheDataFileHoweverTheReceiveEnds) {
    struct Case {
        const char* name;
        std::function<void(Receive&)> ending;  // ends the receive after the third record
        link::ReceiveOutcome outcome;
        std::vector<std::string> texts;
        int answered = 3;  // records whose "ACK" left; the third one else set aside
    };
    // `act` runs at the third "ACK", which the terminal does not hear.
    auto afterThird = [](Receive& r, std::function<void()> act) {
        // Writes other than "ACK" return before the counter is touched. The first two answers
        // pass, and the third runs `act` and returns false, so the terminal never learns that its
        // third record was taken and sends no fourth.
        r.beforeEachWriteHears([act, acks = 0](const std::string& w) mutable {
            if (w != "ACK\r" || ++acks < 3) return true;
            act();
            return false;
        });
    };
    // What differs between the cases is whether the third "ACK" left the port. After silence or a
    // stop it did, so three records count; when the port vanishes as it is written it did not, so
    // two count and the third is set aside.
    const std::vector<Case> cases = {
        {"the terminal falls silent",
         [&](Receive& r) { afterThird(r, [] {}); },
         link::ReceiveOutcome::TimedOut,
         {"Time out!", "Done : 3 records received.\nView the received data?"}},
        // The third "ACK" never left: that record is set aside, not in the data.
        {"the port vanishes",
         [&](Receive& r) { afterThird(r, [&r] { r.rig.port.vanishAfter(0); }); },
         link::ReceiveOutcome::PortVanished,
         {"Connection lost!\n/dev/ttyT20: the port went away (adapter unplugged?)",
          "1 record was set aside in UNCONFIRMED: its \"ACK\" may not have reached the "
          "terminal.\nThe terminal may send it again; if it does not, it belongs after the "
          "other records.",
          "Done : 2 records received.\nView the received data?"},
         2},
        {"a signal asks it to stop",
         [&](Receive& r) {
             // The flag is shared because `ending` returns before the receive starts: both lambdas
             // keep it alive, where a local bool would be gone by the time they ran.
             auto stop = std::make_shared<bool>(false);
             r.request.stopRequested = [stop] { return *stop; };
             afterThird(r, [stop] { *stop = true; });
         },
         link::ReceiveOutcome::Stopped,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string out = dir.file("OUT.TXT");
        // Eight records leave five still to come after the third, so the receive cannot complete
        // before the ending under test takes effect.
        Receive receive(someRecords(8), out);
        c.ending(receive);
        // Stays empty unless the callback runs, which tells a call that was missed from one that
        // carried an empty result.
        std::optional<link::ReceiveResult> ended;
        receive.request.ended = [&](const link::ReceiveResult& r) { ended = r; };
        const auto result = receive.run();
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.records, c.answered);
        EXPECT_EQ(result.dataFile, out);
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->dataFile, out);
        // The table is built before the temporary folder exists, so its text holds the placeholder
        // UNCONFIRMED, 11 characters long, which is replaced here by the real path.
        std::vector<std::string> texts = c.texts;
        for (auto& t : texts)
            if (auto at = t.find("UNCONFIRMED"); at != std::string::npos)
                t.replace(at, 11, out + ".unconfirmed");
        EXPECT_EQ(receive.rig.prompter.texts(), texts);
        EXPECT_EQ(textOf(out), fileOf(receive.records, c.answered));
        std::vector<std::string> entries{"OUT.TXT"};
        // In the vanished port case OUT.TXT holds "R0,aaa" and "R1,bbb", and the record set aside
        // is "R2,ccc": no record is lost and none is in both files.
        if (c.answered < 3) {
            entries.push_back("OUT.TXT.unconfirmed");
            EXPECT_EQ(result.unconfirmed, 1);
            EXPECT_EQ(textOf(out + ".unconfirmed"), receive.records[2] + "\r\n");
        }
        EXPECT_EQ(folderEntries(dir.path()), entries);
    }
}

TEST(ReceiveFile, APartialFileLeftBehindRefusesTheReceiveUntilItIsMoved) {
    TempDir dir;
    // The second name is 254 bytes, so adding ".partial" would make 262, more than the 255 a file
    // name may have. The path in the message must then be the shortened one, which is why `left`
    // comes from partialPathFor.
    const std::vector<std::string> names = {"OUT.TXT", std::string(250, 'L') + ".TXT"};
    for (const auto& name : names) {
        SCOPED_TRACE(name.size());
        const std::string out = dir.file(name);
        const std::string left = link::partialPathFor(out);
        // No journal is written beside this file, so the receive cannot tell how many records were
        // answered, and the message says that the file "may" hold them.
        writeBytes(left, {'o', 'l', 'd', '\r', '\n'});
        Receive refused(someRecords(2), out);
        EXPECT_EQ(refused.run().outcome, link::ReceiveOutcome::FileFailed);
        EXPECT_EQ(refused.rig.prompter.texts(),
                  std::vector<std::string>{"File open/create failed!\n" + left +
                                           " is left from a receive that did not end and may "
                                           "hold its records.\nMove or rename it, then receive "
                                           "again."});
        EXPECT_EQ(refused.rig.port.opens, 0);
        EXPECT_EQ(textOf(left), "old\r\n");

        fs::rename(left, dir.file("kept.txt"));
        Receive moved(someRecords(2), out);
        EXPECT_EQ(moved.run().outcome, link::ReceiveOutcome::Completed);
        EXPECT_EQ(textOf(out), fileOf(moved.records, 2));
        fs::remove(out);
        fs::remove(dir.file("kept.txt"));
    }
}

TEST(ReceiveFile, ATargetThatCannotBeWrittenIsRefusedBeforeThePortOpens) {
    TempDir dir;
    fs::create_directory(dir.file("folder.TXT"));
    ::mkfifo(dir.file("fifo.TXT").c_str(), 0600);
    struct Case {
        std::string target;
        std::string reason;
    };
    // Nobody holds the other end of the FIFO, so an ordinary blocking open for writing would hang
    // this test instead of failing it.
    const std::vector<Case> cases = {
        {dir.file("folder.TXT"), "Is a directory"},
        {dir.file("missing/OUT.TXT"), "No such file or directory"},
        {dir.file("fifo.TXT"), "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Receive receive(someRecords(2), c.target);
        EXPECT_EQ(receive.run().outcome, link::ReceiveOutcome::FileFailed);
        EXPECT_EQ(
            receive.rig.prompter.texts(),
            std::vector<std::string>{"File open/create failed!\n" + c.target + ": " + c.reason});
        EXPECT_EQ(receive.rig.port.opens, 0);
    }
}

// A read-only file is refused as a user who may not write it; root may, so root plays nobody.
TEST(ReceiveFile, AReadOnlyFileIsRefusedWithTheReason) {
    TempDir dir;
    const std::string out = dir.file("OUT.TXT");
    // The folder is opened to everyone and the file to reading only. Replacing a file by rename
    // needs write permission on the folder, not on the file, so here the refusal has to come from
    // a look at the file itself.
    writeBytes(out, {'k', 'e', 'e', 'p'});
    ::chmod(out.c_str(), 0444);
    ::chmod(dir.path().c_str(), 0777);
    // Packs the dialogs and the number of port opens into one string, because that is what comes
    // back when the attempt runs as another user. The "0" at the end of the expected text is the
    // port never opened.
    auto attempt = [&] {
        Receive receive(someRecords(2), out);
        receive.run();
        return joined(receive.rig.prompter.texts()) + std::to_string(receive.rig.port.opens);
    };
    std::string seen;
    if (::geteuid() == 0) {
        const IsolatedResult r = asAnotherUser(attempt);
        if (r.skipped) GTEST_SKIP() << *r.skipped;
        seen = r.output;
    } else {
        seen = attempt();
    }
    EXPECT_EQ(seen, "File open/create failed!\n" + out + ": Permission denied|0");
    EXPECT_EQ(textOf(out), "keep");
}

TEST(ReceiveFile, AFinalRenameThatFailsKeepsTheRecordsInThePartialFileAndSaysWhere) {
    TempDir dir;
    const std::string out = dir.file("OUT.TXT");
    Receive receive(someRecords(3), out);
    // After the check, something takes the name: a folder cannot be replaced by a file.
    receive.beforeEachWrite([&](const std::string& w) {
        // Runs at each of the three answers; create_directory returns false without an error when
        // the folder is already there, so the second and third calls change nothing.
        if (w == "ACK\r") fs::create_directory(out);
    });
    const auto result = receive.run();
    EXPECT_EQ(result.outcome, link::ReceiveOutcome::FileFailed);
    // The result must name the file that really holds the records, not the one that was asked for.
    EXPECT_EQ(result.dataFile, out + ".partial");
    EXPECT_EQ(receive.rig.prompter.texts(),
              std::vector<std::string>{"Can't write the received data!\n" + out +
                                       ": Is a directory\nThe 3 records received are kept in " +
                                       out + ".partial"});
    EXPECT_EQ(textOf(out + ".partial"), fileOf(receive.records, 3));
}

// A full disk, for real: the record that does not fit is cut back and not acknowledged; the
// ones before it are the data file.
TEST(ReceiveFile, OnAFullDiskTheRecordThatCouldNotBeWrittenIsNotAcknowledged) {
    TempDir dir;
    const std::string mount = dir.file("small");
    fs::create_directory(mount);
    // 16 KiB for the records and one 4 KiB page for the journal beside them.
    const IsolatedResult r = onSmallFilesystem(mount, 20, [&] {
        const std::string out = mount + "/OUT.TXT";
        // 250 bytes and CR LF: 65 records fill 16,380 of the 16,384 bytes.
        Receive receive(someRecords(80, 250), out);
        // Overwritten by every write, so it ends as the last thing said to the terminal. It must
        // be the "ACK" of record 65, with no other answer after it.
        std::string lastAnswer;
        receive.beforeEachWrite([&](const std::string& w) { lastAnswer = w; });
        const auto result = receive.run();
        // After 65 records 4 bytes are free, so the 66th, 252 bytes with its line end, fits only
        // in part. Those bytes must be cut off again, or the comparison gives "other content". The
        // receiver's count and the terminal's own count are both reported, since they have to
        // agree.
        return std::to_string(result.records) + "|" +
               std::to_string(receive.terminal.acknowledged()) + "|" + lastAnswer + "|" +
               (textOf(out) == fileOf(receive.records, 65) ? "65 records" : "other content") + "|" +
               joined(receive.rig.prompter.texts()) + joined(folderEntries(mount));
    });
    if (r.skipped) GTEST_SKIP() << "no small filesystem to fill: " << *r.skipped;
    EXPECT_EQ(r.output, "65|65|ACK\r|65 records|Can't write the received data!\n" + mount +
                            "/OUT.TXT.partial: No space left on device\nThe record that could "
                            "not be written was not acknowledged.|Done : 65 records "
                            "received.\nView the received data?|OUT.TXT|");
}

TEST(ReceiveFile, ANameAsLongAsTheSystemAllowsGetsAShortPartialName) {
    TempDir dir;
    const std::string shared(240, 'n');
    struct Case {
        std::string name;
        bool shortened;
    };
    // With the 8 bytes of ".partial", 247 makes exactly 255 and still fits, while 248 makes 256
    // and has to be shortened.
    const std::vector<Case> cases = {{std::string(247, 'a'), false},
                                     {std::string(248, 'b'), true},
                                     {std::string(255, 'c'), true},
                                     {shared + "-first.TXT", true},
                                     {"x" +
                                          [] {
                                              // Together with the leading "x" this makes 255
                                              // bytes, and every two-byte character starts at an
                                              // odd offset. A cut that keeps an even number of
                                              // bytes would therefore end on the first half of a
                                              // character.
                                              std::string s;
                                              for (int i = 0; i < 127; ++i) s += "\xC3\xA9";  // é
                                              return s;
                                          }(),
                                      true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        const std::string out = dir.file(c.name);
        const std::string partial = link::partialPathFor(out);
        ASSERT_EQ(partial.rfind(dir.path() + "/", 0), 0u);
        const std::string partialName = partial.substr(dir.path().size() + 1);
        if (!c.shortened) {
            EXPECT_EQ(partialName, c.name + ".partial");
        } else {
            EXPECT_LE(partialName.size(), 255u);
            EXPECT_TRUE(partialName.ends_with(".partial"));
            // What stands before the last "~" is the part kept from the name. Without a "~" the
            // whole partial name is taken, and the next check fails.
            const std::string start = partialName.substr(0, partialName.rfind('~'));
            EXPECT_EQ(c.name.rfind(start, 0), 0u) << "begins as the name does";
            // In UTF-8 a byte whose top two bits are both set starts a multi-byte character, so it
            // may not be the last one kept: 0xC3 would fail here, 0xA9 passes.
            EXPECT_NE(static_cast<unsigned char>(start.back()) & 0xC0, 0xC0u)
                << "no character cut in two";
        }
        // The name must not vary between calls, or a later receive would miss the .partial file an
        // earlier one left.
        EXPECT_EQ(link::partialPathFor(out), partial) << "the same for the same name";

        Receive receive(someRecords(3), out);
        bool partialSeen = false;
        receive.beforeEachWrite([&](const std::string&) { partialSeen |= fs::exists(partial); });
        EXPECT_EQ(receive.run().outcome, link::ReceiveOutcome::Completed);
        EXPECT_TRUE(partialSeen);
        EXPECT_EQ(textOf(out), fileOf(receive.records, 3));
        EXPECT_FALSE(fs::exists(partial));
        fs::remove(out);
    }
    // Both names share their first 240 bytes and have the same length, so shortening by cutting
    // alone could give them one .partial file between them.
    EXPECT_NE(link::partialPathFor(dir.file(shared + "-first.TXT")),
              link::partialPathFor(dir.file(shared + "-other.TXT")));
}

// A link to a file, or to a name not there yet (a dangling link, perhaps to another
// filesystem, where a rename from beside the link would fail "Invalid cross-device link"):
// the .partial file sits beside the file the link names.
TEST(ReceiveFile, ALinkStaysALinkAndTheFileItNamesGetsTheRecords) {
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "a dangling link" : "a link to a file");
        TempDir dir;
        // Elsewhere, on another filesystem where there is one.
        std::unique_ptr<TempDir> other;
        if (dangling && ::access("/dev/shm", W_OK) == 0) {
            const char* old = std::getenv("TMPDIR");
            // Copied before setenv runs, because the pointer from getenv may no longer be valid
            // after the variable is changed.
            const std::string saved = old ? old : "";
            ::setenv("TMPDIR", "/dev/shm", 1);
            // TMPDIR points to /dev/shm just while this folder is made, and is put back at once so
            // that later temporary folders are not moved too.
            other = std::make_unique<TempDir>();
            if (saved.empty())
                ::unsetenv("TMPDIR");
            else
                ::setenv("TMPDIR", saved.c_str(), 1);
        }
        const std::string data = other ? other->file("data") : dir.file("data");
        fs::create_directory(data);
        if (!dangling) writeBytes(data + "/real.TXT", {'o', 'l', 'd'});
        fs::create_symlink(data + "/real.TXT", dir.file("OUT.TXT"));
        Receive receive(someRecords(2), dir.file("OUT.TXT"));
        bool besideTheRealFile = false;
        receive.beforeEachWrite([&](const std::string&) {
            besideTheRealFile |= fs::exists(data + "/real.TXT.partial");
        });
        EXPECT_EQ(receive.run().outcome, link::ReceiveOutcome::Completed);
        EXPECT_TRUE(besideTheRealFile);
        // A rename onto the link's own name would have replaced the link with a plain file and
        // left the file it names without the records.
        EXPECT_TRUE(fs::is_symlink(dir.file("OUT.TXT")));
        EXPECT_EQ(textOf(data + "/real.TXT"), fileOf(receive.records, 2));
        EXPECT_EQ(folderEntries(data), std::vector<std::string>{"real.TXT"});
        // Without a second filesystem the data folder lies inside `dir`, so the link is alone
        // there only when `other` was made.
        if (other) {
            EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"OUT.TXT"});
        }
    }
}

}  // namespace
}  // namespace kesta::test
