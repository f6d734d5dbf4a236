// How long the data viewer takes to open a large received file, and the exports of it.
// Prints each step's wall time against the aim of one second for 100,000 records.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QFile>
#include <QTableView>

#include "data/CsvWriter.h"
#include "data/JsonWriter.h"
#include "data/XlsxWriter.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"
#include "viewer/DataViewer.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class NoOpener : public kesta::ui::FileOpener {
public:
    bool openFile(const std::string&) override { return true; }
};

// Stock counts as a terminal sends them: a 13-digit code, a quantity, a place.
std::string records(int count) {
    std::string text;
    char line[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "%013d,%d,shelf %d\r\n", 4006381 + i * 7, i % 500, i % 40);
        text += line;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    kesta::test::TempDir dir;
    const std::string path = dir.file("DATA.TXT");
    {
        const std::string text = records(count);
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::WriteOnly) || f.write(text.data(), qint64(text.size())) < 0)
            return 2;
    }

    kesta::test::ScriptedPrompter prompter;
    NoOpener opener;
    std::printf("%d records, %lld bytes\n", count,
                static_cast<long long>(QFile(QString::fromStdString(path)).size()));

    // Opening: read and split, the window built, shown and painted once.
    const auto start = Clock::now();
    kesta::viewer::DataViewer viewer(prompter, opener, dir.path());
    if (!viewer.openPath(path, {',', 0})) return 2;
    viewer.show();
    viewer.table().viewport()->repaint();
    QApplication::processEvents();
    const double open = msSince(start);
    std::printf("open in the viewer: %8.1f ms   (%.3f of the 1 s aim)\n", open, open / 1000.0);

    // Scrolling to the end paints the last rows.
    auto t = Clock::now();
    viewer.table().scrollToBottom();
    viewer.table().viewport()->repaint();
    QApplication::processEvents();
    std::printf("scroll to the end:  %8.1f ms\n", msSince(t));

    const auto columns = viewer.model().exportColumns();
    t = Clock::now();
    const bool csv =
        kesta::data::writeCsv(dir.file("out.csv"), viewer.model().file(), columns).ok();
    std::printf("export CSV:         %8.1f ms\n", msSince(t));
    t = Clock::now();
    const bool json =
        kesta::data::writeJson(dir.file("out.json"), viewer.model().file(), columns).ok();
    std::printf("export JSON:        %8.1f ms\n", msSince(t));
    t = Clock::now();
    const bool xlsx =
        kesta::data::writeXlsx(dir.file("out.xlsx"), viewer.model().file(), columns).ok();
    std::printf("export XLSX:        %8.1f ms\n", msSince(t));
    if (!csv || !json || !xlsx) return 2;
    return open <= 1000.0 ? 0 : 1;
}
