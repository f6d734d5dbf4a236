#pragma once
// A simulator on a new template with a virtual clock, and a listener that records what the
// face would be asked to do, so tests read as "these keys, then this screen".

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "link/Clock.h"
#include "simulator/TerminalSimulator.h"
#include "template/ApplicationTemplate.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

namespace kesta::sim::test {

struct RecordingListener : SimListener {
    std::vector<std::string> events;
    void repaintLcd() override { events.push_back("lcd"); }
    void repaintRows(int first, int last) override {
        events.push_back("rows " + std::to_string(first) + "-" + std::to_string(last));
    }
    void repaintCells(int row, int first, int last) override {
        events.push_back("cells " + std::to_string(row) + ":" + std::to_string(first) + "-" +
                         std::to_string(last));
    }
    void alphaChanged() override { events.push_back("alpha"); }
    void warning(std::string_view text, std::string_view title) override {
        events.push_back("warning " + std::string(title) + ": " + std::string(text));
    }
    void requestNewCommand() override { events.push_back("new"); }
};

class SimFixture : public ::testing::Test {
protected:
    ApplicationTemplate t{};
    link::VirtualClock clock;
    RecordingListener listener;
    std::unique_ptr<TerminalSimulator> sim;

    SimFixture() { newTemplate(t); }

    // Creates the simulator as the face does: main menu, full repaint.
    TerminalSimulator& start(int utilityRows = 7) {
        sim = std::make_unique<TerminalSimulator>(t, clock);
        sim->setListener(&listener);
        sim->setUtilityRows(utilityRows);
        sim->showMainMenu(true);
        listener.events.clear();
        return *sim;
    }

    void press(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) sim->handleKey(k);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            clock.advance(100);
            sim->tick();
        }
    }

    // The 8 rows as the face shows them.
    std::vector<std::string> screen() const {
        std::vector<std::string> rows;
        for (int r = 1; r <= kLcdRows; ++r) rows.emplace_back(sim->displayRow(r));
        return rows;
    }
    std::string row(int r) const { return std::string(sim->displayRow(r)); }
    std::string lineData(int line) const { return sim->lineEntry(line).lineData; }

    // Form line i (0-based) of form n.
    void setLine(int n, int i, std::uint8_t type, std::string_view prompt = {},
                 std::uint8_t minLength = 0, std::uint8_t maxLength = 50) {
        FormRecord& f = t.forms[n - 1];
        f.dataType[i] = type;
        setSlotText(f.prompt[i], prompt);
        f.minLength[i] = minLength;
        f.maxLength[i] = maxLength;
    }
    void setItem(int menu, int item, std::string_view name, TargetCode next) {
        MenuRecord& m = t.menus[menu - 1];
        setSlotText(m.itemName[item - 1], name);
        m.itemNext[item - 1] = next;
    }
};

}  // namespace kesta::sim::test
