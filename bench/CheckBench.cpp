// How long the editor's findings panel takes to check a full design: every form with eight
// lines, every menu with ten items, three lookup files, and a finding of every kind the
// panel shows. It times the sheet's whole check (the pages' working copies, the check, the
// list and the marks) in a real sheet offscreen, and the design check alone, against the aim
// of well under 50 ms.
//   check_bench [ROUNDS]   (default 200)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QTabWidget>

#include "editor/EditorSheet.h"
#include "editor/FindingsPanel.h"
#include "template/DesignCheck.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

using namespace kesta;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Everything used: forms of eight lines (one of them with a lookup field the form's file
// lacks), menus of ten items (too many rows), three lookup files (one with a key beyond its
// fields), a password with a letter.
ApplicationTemplate fullDesign() {
    ApplicationTemplate t{};
    newTemplate(t);
    t.startFrom = 1;
    const std::uint8_t types[] = {kTypeText,   kTypeInteger, kTypeReal,    kTypeLetter,
                                  kTypeLookup, kTypeBoolean, kTypeCounter, kTypeText};
    for (int f = 0; f < kFormCount; ++f) {
        FormRecord& form = t.forms[f];
        form.lookupFile = static_cast<std::uint8_t>(f % 3 + 1);
        form.nextTarget = targetMenu(f + 1);
        for (int i = 0; i < kLineCount; ++i) {
            form.dataType[i] = types[i];
            setSlotText(form.prompt[i], "Line " + std::to_string(i + 1) + ":");
            form.lineLookup[i] = static_cast<std::uint8_t>(i == 4 ? 2 : 0);
        }
        form.lineLookup[0] = 9;  // "-field 1"
        form.lineLookup[7] = 7;  // "field 7": lookup files have 3 fields
    }
    for (int m = 0; m < kMenuCount; ++m) {
        MenuRecord& menu = t.menus[m];
        menu.captionOn = 1;
        setSlotText(menu.caption, "Menu " + std::to_string(m + 1));
        for (int i = 0; i < kItemCount; ++i) {
            setSlotText(menu.itemName[i], "Item " + std::to_string(i + 1));
            menu.itemNext[i] = targetForm((m + i) % kFormCount + 1);
        }
        menu.escTarget = targetMenu((m + 1) % kMenuCount + 1);
    }
    for (int l = 0; l < kLookupCount; ++l) {
        LookupDefinition& d = t.lookups[l];
        d.memberLength = 36;
        d.fieldCount = 3;
        d.keyField = static_cast<std::uint8_t>(l == 2 ? 5 : 0);
        const std::uint8_t offsets[] = {1, 14, 30}, lengths[] = {13, 16, 7};
        for (int k = 0; k < 3; ++k) {
            d.fieldOffset[k] = offsets[k];
            d.fieldLength[k] = lengths[k];
        }
    }
    setSlotText(t.password, "12a4", true);
    return t;
}

struct Figures {
    double median, worst;
};

template <class F>
Figures timeIt(int rounds, F&& run) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        run();
        ms.push_back(msSince(start));
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    constexpr double kAimMs = 50;

    TemplateStore store;
    store.data = fullDesign();
    std::size_t findings = 0;
    const Figures core = timeIt(rounds, [&] { findings = check::checkDesign(store.data).size(); });

    editor::SheetContext context{store};
    editor::EditorSheet sheet(context);
    // Every page made, so that every working copy goes into the check.
    for (int i = 0; i < sheet.tabs()->count(); ++i) sheet.tabs()->setCurrentIndex(i);
    sheet.tabs()->setCurrentIndex(0);
    const Figures panel = timeIt(rounds, [&] { sheet.checkNow(); });
    const std::size_t shown = sheet.findingsPanel()->findings().size();

    std::printf("check_bench: a full design, %zu findings, %d rounds\n", findings, rounds);
    std::printf("  design check alone    median %8.3f ms  worst %8.3f ms\n", core.median,
                core.worst);
    std::printf("  the sheet's check     median %8.3f ms  worst %8.3f ms  (%zu shown)\n",
                panel.median, panel.worst, shown);
    std::printf("  aim: well under %.0f ms; median of the sheet's check / aim = %.3f\n", kAimMs,
                panel.median / kAimMs);
    return panel.median < kAimMs && shown == findings ? 0 : 1;
}
