// Prints where to click each key of the terminal face: one "NAME X Y" line per key, the
// middle of its hit area in face coordinates. The screenshots script presses keys with it,
// so the clicks follow the face's own key table when that changes.

#include <cstdio>

#include "simulator/Keypad.h"

int main() {
    for (const kesta::sim::KeyInfo& key : kesta::sim::keyTable()) {
        // The first row and column of a key are outside it: aim below and right of them.
        const int x = key.x + 1 + key.hitWidth / 2;
        const int y = key.y + 1 + key.hitHeight / 2;
        // Labels such as "7 ABC" are named by their first word.
        const auto name = key.label.substr(0, key.label.find(' '));
        std::printf("%.*s %d %d\n", static_cast<int>(name.size()), name.data(), x, y);
    }
    return 0;
}
