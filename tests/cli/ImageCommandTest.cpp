// Runs the built kesta-cli the way a script would.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/RunProgram.h"
#include "template/ApplicationTemplate.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Starts kesta-cli with an argument vector and returns its exit status (-1 when it did not
// end within a generous bound, or did not exit normally).
int runCli(std::vector<std::string> args) {
    args.insert(args.begin(), KESTA_CLI_PATH);
    return kesta::test::runProgram(args).status;
}

std::vector<unsigned char> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(ImageCommand, WritesTheImageOfANewTemplateAndNeverTheTemplate) {
    const kesta::test::TempDir tempDir;
    const fs::path dir = tempDir.path();
    const fs::path atx = dir / "new.ATX";
    const fs::path out = dir / "new.img";

    kesta::ApplicationTemplate t{};
    kesta::newTemplate(t);
    ASSERT_TRUE(kesta::writeTemplateFile(t, atx.string()));
    const auto atxBytes = readAll(atx);
    std::ofstream(out) << "an older image";

    EXPECT_EQ(runCli({"image", atx.string(), "-o", out.string()}), 0);
    const auto image = readAll(out);
    ASSERT_EQ(image.size(), 10500u);
    EXPECT_EQ(image[0], 1);
    EXPECT_EQ(readAll(atx), atxBytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
        << "no temporary file is left behind";

    // Naming the template itself as OUT is refused; the template stays whole.
    EXPECT_NE(runCli({"image", atx.string(), "-o", atx.string()}), 0);
    EXPECT_EQ(readAll(atx), atxBytes);
    // A template that cannot be read leaves an existing OUT as it was.
    EXPECT_NE(runCli({"image", (dir / "missing.ATX").string(), "-o", out.string()}), 0);
    EXPECT_EQ(readAll(out), image);
    EXPECT_EQ(runCli({"image", atx.string()}), 2);  // no -o: usage
}
