#pragma once
// The window's side of the records store: at start it catches up with what the archive holds
// and the store does not, and after every receive that archived it feeds that receive, on
// a thread of its own so that the window never waits for a store. A store that cannot take
// the receives is said plainly over the window, with how many wait.

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "link/Clock.h"
#include "link/SerialLink.h"
#include "store/BackgroundFeeder.h"
#include "template/ApplicationTemplate.h"
#include "ui/Prompter.h"

namespace kesta::shell {

class StoreFeeding {
public:
    // `settingsUri` gives the window's "Records store" setting (empty for the default file),
    // read at each feed; KESTA_STORE overrides it.
    StoreFeeding(const TemplateStore& design, ui::Prompter& prompter,
                 std::function<std::string()> settingsUri, std::string archiveFolder);

    void catchUp();
    // `archived` is the archive copy the receive from `target` just made; `began`, when its
    // first record came.
    void afterReceive(const std::string& archived, const link::TransferTarget& target,
                      const std::optional<link::LocalTime>& began);
    // Waits until the feeds asked for have run (their messages come through the event loop).
    void wait() { feeder_.wait(); }

private:
    void request(store::FeedSource source);
    void show(const store::FeedReport& report);

    const TemplateStore& design_;
    ui::Prompter& prompter_;
    std::function<std::string()> settingsUri_;
    std::string archiveFolder_;
    std::string lastProblem_;  // a store location that cannot be read is said once
    QObject context_;          // reports queued to the window's thread die with it
    store::BackgroundFeeder feeder_;
};

// "3 receives wait for postgresql://stock@db/kesta: connection refused" and what becomes of
// them, for the window.
QString waitingText(const store::FeedReport& report);

}  // namespace kesta::shell
