/*
 * Lists the serial devices by reading two folder trees, and formats an entry for display. The list
 * is built in two passes: the by-id links go in first and their resolved targets are remembered,
 * then the plain tty names are added unless they resolve to a remembered target. The order of the
 * passes therefore matters. A folder that cannot be read is not reported; it only shortens the
 * list.
 */
#include "link/SerialDevices.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace kesta::link {
namespace {

namespace fs = std::filesystem;

// "ttyS10" sorts after "ttyS2": the trailing number counts as a number.
bool byNumber(const std::string& a, const std::string& b) {
    auto split = [](const std::string& s) {
        std::size_t digits = s.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1]))) --digits;
        return std::pair(s.substr(0, digits), s.substr(digits));
    };
    auto [stemA, numberA] = split(a);
    auto [stemB, numberB] = split(b);
    if (stemA != stemB) return stemA < stemB;
    // The digits stay text, so a long number cannot overflow: "2" is shorter than "10" and comes
    // first, and between equal lengths text order is number order.
    if (numberA.size() != numberB.size()) return numberA.size() < numberB.size();
    return numberA < numberB;
}

std::vector<std::string> namesWithPrefix(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing folder sets `ec`, so the loop body does not run and the result is empty.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A bare "ttyS" fails the length test, and a name that does not end in a digit is not
        // listed.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            std::isdigit(static_cast<unsigned char>(name.back())))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), byNumber);
    return names;
}

// A /dev/ttyS* exists for every UART slot the kernel reserved; the kernel's port type tells
// whether one is there. Where the type cannot be read the device is listed: better one too
// many in a list than the one the user needs missing.
bool hasUart(const DeviceFolders& folders, const std::string& name) {
    std::ifstream type(folders.sys + "/" + name + "/type");
    int value = -1;
    if (!(type >> value)) return true;
    return value != 0;
}

}  // namespace

std::vector<SerialDevice> listSerialDevices(const DeviceFolders& folders) {
    std::vector<SerialDevice> devices;
    std::vector<std::string> reached;
    std::error_code ec;
    const std::string byId = folders.dev + "/serial/by-id";
    std::vector<std::string> idNames;
    for (auto it = fs::directory_iterator(byId, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        idNames.push_back(it->path().filename().string());
    std::sort(idNames.begin(), idNames.end());
    for (const std::string& name : idNames) {
        const fs::path link = byId + "/" + name;
        std::error_code linkError;
        const fs::path target = fs::weakly_canonical(link, linkError);
        // weakly_canonical accepts a path whose end does not exist, so existence needs its own
        // test.
        if (linkError || !fs::exists(target, linkError)) continue;  // a dangling name
        devices.push_back({link.string(), target.string()});
        reached.push_back(target.string());
    }
    for (const char* kind : {"ttyUSB", "ttyACM", "ttyS"}) {
        for (const std::string& name : namesWithPrefix(folders.dev, kind)) {
            const std::string path = folders.dev + "/" + name;
            std::error_code pathError;
            // Resolved like the by-id targets, so that both sides of the comparison have the same
            // form.
            const std::string real = fs::weakly_canonical(path, pathError).string();
            if (std::find(reached.begin(), reached.end(), real) != reached.end()) continue;
            if (std::string_view(kind) == "ttyS" && !hasUart(folders, name)) continue;
            devices.push_back({path, {}});
        }
    }
    return devices;
}

std::string describeSerialDevice(const SerialDevice& device) {
    if (device.target.empty()) return device.path;
    return device.path + " (" + device.target + ")";
}

}  // namespace kesta::link
