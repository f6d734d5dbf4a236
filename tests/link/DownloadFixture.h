#pragma once
// The downloads' fixture: a scripted terminal on the virtual clock, a new design and a
// private folder for lookup files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "link/DownloadProtocol.h"
#include "link/ProgramImage.h"
#include "template/TemplateRules.h"
#include "tests/link/LinkRig.h"
#include "tests/support/TempDir.h"

namespace kesta::test {

namespace fs = std::filesystem;
using link::DownloadKind;
using link::DownloadRequest;
using ui::Answer;
using ui::Icon;

inline constexpr std::uint8_t CR = 0x0D;

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override { newTemplate(design); }

    // A terminal that answers "ACK" to everything unless `special` has an answer.
    void terminalAcks(
        std::function<std::optional<Reply>(std::size_t, const Bytes&)> special = nullptr) {
        rig->terminal([special](std::size_t i, const Bytes& w) {
            if (special)
                if (auto r = special(i, w)) return *r;
            return reply("ACK\r");
        });
    }

    bool download(bool viaIr = false) {
        DownloadRequest r;
        r.kind = DownloadKind::Program;
        r.target = {"/dev/ttyT20", 0, viaIr};
        r.design = &design;
        return link::downloadToTerminal(rig->ctx, r);
    }

    std::string lookupFile(const std::string& content) {
        std::string path = (dir / "LOOKUP.TXT").string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    bool downloadLookup(const std::string& path,
                        const link::DownloadDialect& dialect = link::generatorDownload()) {
        DownloadRequest r;
        r.kind = DownloadKind::LookupFile;
        r.target = {"/dev/ttyT20", 4, false};
        r.lookupPath = path;
        r.dialect = &dialect;
        return link::downloadToTerminal(rig->ctx, r);
    }

    // The writes after the command word, up to the end.
    std::vector<Bytes> linesSent() const {
        return {rig->port.writes.begin() + 1, rig->port.writes.end()};
    }

    ApplicationTemplate design{};
    std::unique_ptr<LinkRig> rig = std::make_unique<LinkRig>();
    TempDir tempDir;
    fs::path dir{tempDir.path()};
};

}  // namespace kesta::test
