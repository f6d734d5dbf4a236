/*
 * Turns the archive folder, or one receive just archived, into a feed request, picks the store for
 * it and hands both to a background feeder. Reports return through the event loop, and a failed
 * one becomes a message. lastProblem_ ties the two ends together: it silences a repeated
 * store-choice problem until a feed succeeds.
 */
#include "shell/StoreFeeding.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <filesystem>

#include "data/DataFile.h"
#include "link/DataReceive.h"
#include "store/RecordQuery.h"

namespace kesta::shell {

QString waitingText(const store::FeedReport& report) {
    const QString problem = QString::fromStdString(report.problem);
    // The problem text goes in last, so a percent sign with a digit inside it is not taken for a
    // place marker. A count of 0 takes the plural form.
    const QString waiting =
        report.waiting == 1
            ? QCoreApplication::translate("kesta::shell::StoreFeeding", "1 receive waits for %1.")
                  .arg(problem)
            : QCoreApplication::translate("kesta::shell::StoreFeeding", "%1 receives wait for %2.")
                  .arg(report.waiting)
                  .arg(problem);
    return waiting + QLatin1Char('\n') +
           QCoreApplication::translate("kesta::shell::StoreFeeding",
                                       "Their records are safe in the archive and go into the "
                                       "store at the next receive or the next start.");
}

// feeder_ is the last member, so context_ exists before the callback can run and is destroyed
// after feeder_. The report is captured by copy because the queued call runs after the callback
// has returned.
StoreFeeding::StoreFeeding(const TemplateStore& design, ui::Prompter& prompter,
                           std::function<std::string()> settingsUri, std::string archiveFolder)
    : design_(design),
      prompter_(prompter),
      settingsUri_(std::move(settingsUri)),
      archiveFolder_(std::move(archiveFolder)),
      feeder_([this](const store::FeedReport& report) {
          // On the feeder's thread: the window hears of it on its own.
          QMetaObject::invokeMethod(
              &context_, [this, report] { show(report); }, Qt::QueuedConnection);
      }) {}

void StoreFeeding::catchUp() {
    store::FeedSource source;
    source.folder = archiveFolder_;
    request(source);
}

void StoreFeeding::afterReceive(const std::string& archived, const link::TransferTarget& target,
                                const std::optional<link::LocalTime>& began) {
    store::FeedSource source;
    if (began)
        source.started = store::isoTime(began->year, began->month, began->day, began->hour,
                                        began->minute, began->second);
    source.folder = archiveFolder_;
    source.justArchived = std::filesystem::path(archived).filename().string();
    source.device = target.device;
    // Read now, since design_ refers to the live design, which may change before the feed runs.
    source.designFile = design_.currentFileName;
    source.delimiters = data::FieldDelimiters::fromDesign(design_.data);
    request(source);
}

void StoreFeeding::request(store::FeedSource source) {
    // An unset settingsUri_ counts as an empty setting; calling it would throw.
    const auto where = store::chooseStore({}, settingsUri_ ? settingsUri_() : std::string());
    if (!where) {
        // Only a reason equal to the last one is silent: A, A, B, A gives three messages.
        if (where.reason() != lastProblem_)
            prompter_.message(
                QCoreApplication::translate("kesta::shell::StoreFeeding",
                                            "The records store is not fed:\n%1\nSet it in COM "
                                            "Port Settings; the records are safe in the archive.")
                    .arg(QString::fromStdString(where.reason()))
                    .toStdString(),
                link::kUploadCaption, ui::Icon::Exclamation);
        lastProblem_ = where.reason();
        return;
    }
    feeder_.request(*where, std::move(source));
}

void StoreFeeding::show(const store::FeedReport& report) {
    if (report.ok()) {
        lastProblem_.clear();
        return;
    }
    // Unlike a store-choice problem, every failed feed is reported, even with the same text.
    prompter_.message(waitingText(report).toStdString(), link::kUploadCaption,
                      ui::Icon::Exclamation);
}

}  // namespace kesta::shell
