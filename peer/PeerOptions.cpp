#include "peer/PeerOptions.h"

#include <charconv>
#include <cstdlib>

namespace kesta::peer {

const char* const kPeerUsage =
    "usage: t20-peer ROLE [options]\n"
    "roles:\n"
    "  receive-program --out FILE   take a program download, write the image to FILE\n"
    "  receive-lookup --out FILE    take a lookup file download, write its lines to FILE\n"
    "  upload --records FILE        send the lines of FILE as data records\n"
    "options:\n"
    "  --device PATH     use this device instead of a new pseudo-terminal\n"
    "  --speed BPS       line speed set on --device (default 115200)\n"
    "  --seed N          seed of the fault options (default 1)\n"
    "  --full-at K       answer \"FULL\" to packet or line K (counted from 0)\n"
    "  --silent-after K  stop answering (or sending) after K packets, lines or records\n"
    "  --drop RATE       lose this share of bytes in both directions (0 to 1)\n"
    "  --corrupt RATE    alter this share of bytes in both directions (0 to 1)\n"
    "  --lose-ack RATE   lose this share of \"ACK\" answers (0 to 1)\n"
    "  --pace BPS        move bytes at this line speed, 10 bits a byte\n"
    "  --pause-at K      stop before packet, line or record K (counted from 0), then go on;\n"
    "                    an upload counts \"OVER\" as the record after the last\n"
    "  --pause-ms MS     how long the stop at --pause-at lasts (default 3000)\n"
    "  --timeout-ms MS   end a run that hears nothing for MS (default 30000)\n"
    "The first line on stdout is the device to give to KESTA_COM1 or --port.\n";

namespace {

template <typename T>
bool parseUnsigned(const std::string& s, T& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

bool parseRate(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && out >= 0 && out <= 1;
}

}  // namespace

std::optional<PeerOptions> parsePeerOptions(const std::vector<std::string>& args,
                                            std::string& error) {
    if (args.empty()) {
        error = "no role given";
        return std::nullopt;
    }
    PeerOptions o;
    const std::string& role = args[0];
    if (role == "receive-program") {
        o.role = Role::ReceiveProgram;
    } else if (role == "receive-lookup") {
        o.role = Role::ReceiveLookup;
    } else if (role == "upload") {
        o.role = Role::Upload;
    } else {
        error = "unknown role '" + role + "'";
        return std::nullopt;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (i + 1 >= args.size()) {
            error = "missing value after " + name;
            return std::nullopt;
        }
        const std::string& value = args[++i];
        bool ok = true;
        std::uint32_t k = 0;
        if (name == "--out") {
            o.outPath = value;
        } else if (name == "--records") {
            o.recordsPath = value;
        } else if (name == "--device") {
            o.devicePath = value;
        } else if (name == "--speed") {
            ok = parseUnsigned(value, o.speed) && o.speed > 0;
        } else if (name == "--seed") {
            ok = parseUnsigned(value, o.seed);
        } else if (name == "--full-at") {
            ok = parseUnsigned(value, k);
            o.fullAt = k;
        } else if (name == "--silent-after") {
            ok = parseUnsigned(value, k);
            o.silentAfter = k;
        } else if (name == "--drop") {
            ok = parseRate(value, o.dropRate);
        } else if (name == "--corrupt") {
            ok = parseRate(value, o.corruptRate);
        } else if (name == "--lose-ack") {
            ok = parseRate(value, o.loseAckRate);
        } else if (name == "--pace") {
            ok = parseUnsigned(value, o.paceBps) && o.paceBps > 0;
        } else if (name == "--pause-at") {
            ok = parseUnsigned(value, k);
            o.pauseAt = k;
        } else if (name == "--pause-ms") {
            ok = parseUnsigned(value, o.pauseMs);
        } else if (name == "--timeout-ms") {
            ok = parseUnsigned(value, o.timeoutMs) && o.timeoutMs > 0;
        } else {
            error = "unknown option " + name;
            return std::nullopt;
        }
        if (!ok) {
            error = "bad value '" + value + "' for " + name;
            return std::nullopt;
        }
    }
    if (o.role == Role::Upload ? o.recordsPath.empty() : o.outPath.empty()) {
        error = o.role == Role::Upload ? "upload needs --records FILE" : role + " needs --out FILE";
        return std::nullopt;
    }
    return o;
}

}  // namespace kesta::peer
