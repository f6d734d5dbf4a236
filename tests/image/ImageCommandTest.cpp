// Runs the built kesta-cli the way a script would.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "template/ApplicationTemplate.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Starts kesta-cli with an argument vector and returns its exit status (-1 when it did not
// end within a generous bound, or did not exit normally).
int runCli(std::vector<std::string> args) {
    args.insert(args.begin(), KESTA_CLI_PATH);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, KESTA_CLI_PATH, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<unsigned char> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(ImageCommand, WritesTheImageOfANewTemplateAndNeverTheTemplate) {
    std::string dirTemplate = (fs::temp_directory_path() / "kesta-image-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dirTemplate.data()), nullptr);
    const fs::path dir = dirTemplate;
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

    fs::remove_all(dir);
}
