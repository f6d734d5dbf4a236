// Not a command: the option parsing the transfer commands share.
#include "cli/TransferOptions.h"

#include <cstdio>
#include <cstdlib>

namespace kesta::cli {
namespace {

bool fail(const char* what, const std::string& value) {
    std::fprintf(stderr, "kesta-cli: %s '%s'\n", what, value.c_str());
    return false;
}

}  // namespace

bool parseTransferOptions(const std::vector<std::string>& args, bool allowRetries,
                          TransferOptions& out) {
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return fail("missing value after", a);
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--ir") {
            out.viaIr = true;
        } else if (a == "--port") {
            if (!value(v)) return false;
            if (v.empty()) return fail("empty port", v);
            out.port = link::devicePathForPortArgument(v);
        } else if (a == "--speed") {
            if (!value(v)) return false;
            char* end = nullptr;
            unsigned long bps = std::strtoul(v.c_str(), &end, 10);
            int index = (end && *end == '\0' && !v.empty())
                            ? link::speedIndexForBaudRate(static_cast<std::uint32_t>(bps))
                            : -1;
            if (index < 0) return fail("speed must be 115200, 57600, 38400, 19200 or 9600, not", v);
            out.speedIndex = index;
        } else if (a == "--retries" && allowRetries) {
            if (!value(v)) return false;
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || !end || *end != '\0' || n < 0 || n > 1000000)
                return fail("bad retry count", v);
            out.retries = static_cast<int>(n);
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return fail("unknown option", a);
        } else if (!haveFile) {
            out.file = a;
            haveFile = true;
        } else {
            return fail("unexpected argument", a);
        }
    }
    if (!haveFile) {
        std::fprintf(stderr, "kesta-cli: missing file\n");
        return false;
    }
    return true;
}

}  // namespace kesta::cli
