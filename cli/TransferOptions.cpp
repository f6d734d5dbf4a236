// Not a command: the options the transfer commands share.
#include "cli/TransferOptions.h"

#include <CLI/CLI.hpp>

namespace kesta::cli {

void addTransferOptions(CLI::App& app, TransferOptions& out, const std::string& fileHelp,
                        bool allowRetries) {
    app.add_option("FILE", out.file, fileHelp)->required();
    app.add_option_function<std::string>(
           "--port",
           [&out](const std::string& v) { out.port = link::devicePathForPortArgument(v); },
           "COM1 to COM6 or a device path")
        ->type_name("COMn|DEVICE")
        ->check([](const std::string& v) { return v.empty() ? "empty port" : std::string(); });
    app.add_option_function<std::uint32_t>(
           "--speed",
           [&out](std::uint32_t bps) { out.speedIndex = link::speedIndexForBaudRate(bps); },
           "line speed")
        ->type_name("BPS")
        ->check([](const std::string& v) {
            try {
                const unsigned long bps = std::stoul(v);
                if (link::speedIndexForBaudRate(static_cast<std::uint32_t>(bps)) >= 0)
                    return std::string();
            } catch (const std::exception&) {
            }
            return "speed must be 115200, 57600, 38400, 19200 or 9600, not " + v;
        });
    app.add_flag("--ir", out.viaIr, "go through the IR transceiver");
    if (allowRetries)
        app.add_option("--retries", out.retries, "answer Yes this many times to \"Retry?\"")
            ->type_name("N")
            ->check(CLI::Range(0, 1000000));
}

}  // namespace kesta::cli
