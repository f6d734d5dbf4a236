/*
 * Makes the soak's test data from a seeded generator and supplies the comparisons by which a lane
 * tells line damage from a wrong send. The generator belongs to the caller and moves on with each
 * draw, so the same seed repeats a transfer only while the number and order of draws stay the
 * same. For judging, received text is cut into lines, and a differing pair is then weighed by its
 * 16-bit sum and by the shape of the damage.
 */
#include "bench/SoakCommon.h"

#include <dirent.h>
#include <unistd.h>

#include <utility>

#include "template/TemplateRules.h"
#include "template/TextSlot.h"

namespace kesta::soak {

// The soak's --replay option is matched against these names, so changing one makes seeds printed
// under the old name unusable.
const char* kindName(Kind k) {
    switch (k) {
        case Kind::Program: return "program";
        case Kind::Lookup: return "lookup";
        case Kind::Receive: return "receive";
    }
    return "?";
}
const char* scenarioName(Scenario s) {
    switch (s) {
        case Scenario::Faults: return "faults";
        case Scenario::Full: return "full";
        case Scenario::Silent: return "silent";
        case Scenario::Stall: return "stall";
        case Scenario::Vanish: return "vanish";
        case Scenario::Pause: return "pause";
        case Scenario::Interrupt: return "interrupt";
    }
    return "?";
}

bool contains(const std::string& s, std::string_view part) {
    return s.find(part) != std::string::npos;
}

bool lineDamage(std::string_view a, std::string_view b) {
    if (a.size() == b.size()) {
        int changed = 0;
        for (std::size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i];
        return changed <= 4;
    }
    if (a.size() < b.size()) std::swap(a, b);
    if (a.size() - b.size() > 2) return false;
    // Common start and common end must together cover the shorter text, so the missing bytes form
    // one run: "ABCDE" against "ABE" gives 2 + 1 >= 3. The tail's bound stops it from counting
    // bytes of the head twice.
    std::size_t head = 0, tail = 0;
    while (head < b.size() && a[head] == b[head]) ++head;
    while (tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    return head + tail >= b.size();
}

unsigned sum16(std::string_view bytes) {
    unsigned s = 0;
    // Without the cast a byte above 0x7F could be added as a negative number where char is signed.
    // Order does not show in the sum: "AB" and "BA" both give 131.
    for (char c : bytes) s += static_cast<std::uint8_t>(c);
    return s & 0xFFFF;
}

// A final CR LF adds no empty line, but an empty line in between is kept: "a\r\n\r\n" gives "a"
// and "". A last piece without an ending counts as a line.
std::vector<std::string> splitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string randomLine(std::mt19937_64& rng, int minLength, int maxLength) {
    std::uniform_int_distribution<int> length(minLength, maxLength);
    std::string s(static_cast<std::size_t>(length(rng)), ' ');
    for (char& c : s) {
        const unsigned r = rng() % 100;
        // About 95 of 100 bytes fall in 0x20 to 0x7E, the rest in 0x80 to 0xFF.
        c = static_cast<char>(r < 95 ? 0x20 + rng() % 95 : 0x80 + rng() % 128);
    }
    return s;
}

ApplicationTemplate randomDesign(std::mt19937_64& rng) {
    ApplicationTemplate t{};
    kesta::newTemplate(t);
    t.startFrom = static_cast<std::uint8_t>(rng() % 2);
    for (auto& f : t.forms) {
        for (int i = 0; i < kesta::kLineCount; ++i) {
            f.dataType[i] = static_cast<std::uint8_t>(rng() % 11);
            kesta::setSlotText(f.prompt[i], randomLine(rng, 0, 12));
        }
    }
    for (auto& m : t.menus) {
        m.captionOn = static_cast<std::uint8_t>(rng() % 2);
        kesta::setSlotText(m.caption, randomLine(rng, 0, 20));
        for (int i = 0; i < kesta::kItemCount; ++i) {
            kesta::setSlotText(m.itemName[i], randomLine(rng, 0, 15));
            m.itemNext[i] = static_cast<kesta::TargetCode>(rng() % 21);
        }
    }
    return t;
}

// Each entry in the process's fd folder is a link to what it has open. A folder that cannot be
// opened, as when the process is gone, counts as not holding the device.
bool holdsDevice(pid_t pid, const std::string& device) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* d = ::opendir(folder.c_str());
    if (!d) return false;
    bool found = false;
    while (dirent* e = ::readdir(d)) {
        char target[256];
        const std::string link = folder + "/" + e->d_name;
        // readlink writes no terminating zero, so the string is built from the returned length;
        // "." and ".." are not links and fail here.
        ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == device) found = true;
    }
    ::closedir(d);
    return found;
}

}  // namespace kesta::soak
