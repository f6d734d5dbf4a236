#include "ui/qt/QtProgress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "ui/qt/CounterBox.h"
#include "ui/qt/CoreText.h"

namespace kesta::ui {

namespace {

constexpr int kCounterGap = 8;  // between Cancel and the counter, and below the counter

// The core's captions and texts in the user's language (the port line stays as it is).
QString qText(std::string_view s) {
    return coreText(s);
}
}  // namespace

QRect progressBarGeometry(QSize client) {
    // A client area of 320 by 120 gives a bar at x 14, y 60, 292 wide and 20 high.
    return {14, client.height() / 2, client.width() - 28, 20};
}

ProgressDlg::ProgressDlg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      port_(new QLabel(this)),
      label_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      cancel_(new QPushButton(tr("Cancel"), this)),
      counter_(new CounterBox(this)) {
    setObjectName(QStringLiteral("ProgressDlg"));
    setWindowModality(Qt::ApplicationModal);
    port_->setObjectName(QStringLiteral("port"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    cancel_->setObjectName(QStringLiteral("cancel"));
    // A key typed while the transfer runs must not cancel it by chance: only a click or
    // Escape does.
    cancel_->setAutoDefault(false);
    cancel_->setDefault(false);
    cancel_->setFocusPolicy(Qt::NoFocus);
    connect(cancel_, &QPushButton::clicked, this, [this] { requestCancel(); });
    counter_->hide();
    setFixedSize(kProgressClient);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area(QPoint(0, 0), kProgressClient);
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
}

CounterBox* ProgressDlg::counter() const {
    return counter_->isVisibleTo(this) ? counter_ : nullptr;
}

void ProgressDlg::showCount(int records) {
    counter_->setCount(records);
    if (counter_->isVisibleTo(this)) return;
    // The window grows downwards by the counter's strip; the bar and Cancel stay in place.
    setFixedSize(kProgressClient.width(),
                 kProgressClient.height() + counter_->height() + kCounterGap);
    counter_->show();
}

void ProgressDlg::hideCount() {
    if (!counter_->isVisibleTo(this)) return;
    counter_->hide();
    setFixedSize(kProgressClient);
}

void ProgressDlg::setTexts(const QString& caption, const QString& text) {
    setWindowTitle(caption);
    label_->setText(text);
}

void ProgressDlg::setPort(const QString& port) {
    port_->setText(port);
}

void ProgressDlg::setPosition(int percent) {
    // QProgressBar ignores a value outside its range, so without the clamp 120 would leave the bar
    // where it was instead of filling it.
    bar_->setValue(std::clamp(percent, 0, 100));
}
int ProgressDlg::position() const {
    return bar_->value();
}
QString ProgressDlg::text() const {
    return label_->text();
}
QString ProgressDlg::port() const {
    return port_->text();
}

void ProgressDlg::requestCancel() {
    if (cancelRequested_) return;
    cancelRequested_ = true;
    cancel_->setEnabled(false);
    label_->setText(tr("Cancelling..."));
}

void ProgressDlg::resetCancel() {
    cancelRequested_ = false;
    cancel_->setEnabled(true);
}

void ProgressDlg::closeEvent(QCloseEvent* event) {
    // Refuses close requests that come from outside the dialog. hide() does not pass through here,
    // so the transfer can still take the window away.
    event->ignore();
}

void ProgressDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const QRect barRect = progressBarGeometry({width(), kProgressClient.height()});
    bar_->setGeometry(barRect);
    port_->setGeometry(14, 6, barRect.width(), 20);
    label_->setGeometry(14, 26, barRect.width(), barRect.top() - 26);
    const QSize button = cancel_->sizeHint();
    cancel_->setGeometry(width() - 14 - button.width(), barRect.bottom() + 10, button.width(),
                         button.height());
    counter_->move((width() - counter_->width()) / 2, kProgressClient.height());
}

QtProgress::QtProgress(QWidget* owner) : owner_(owner) {}
QtProgress::~QtProgress() = default;

void QtProgress::setOwner(QWidget* owner) {
    owner_ = owner;
    // setParent() without flags would turn the dialog into a child inside its owner. It also hides
    // the dialog; during a transfer the next idle() shows it again.
    if (dialog_) dialog_->setParent(owner, dialog_->windowFlags());
}

ProgressDlg& QtProgress::window() {
    if (!dialog_) dialog_ = std::make_unique<ProgressDlg>(owner_);
    return *dialog_;
}

ProgressDlg* QtProgress::dialog() const {
    return dialog_ && dialog_->isVisible() ? dialog_.get() : nullptr;
}

void QtProgress::show(const QString& caption, const QString& text) {
    ProgressDlg& dlg = window();
    dlg.setTexts(caption, text);
    dlg.setPosition(0);
    if (!dlg.isVisible()) dlg.show();
    pumpEvents();
}

void QtProgress::begin(std::string_view caption, std::string_view port) {
    transferActive_ = true;
    caption_ = qText(caption);
    // The window is reused, so a cancel left over from the last transfer would stop this one at
    // once.
    window().resetCancel();
    window().setPort(qText(port));
    show(caption_, qText(kWaitingText));
}

void QtProgress::end() {
    transferActive_ = false;
    if (dialog_) {
        dialog_->hide();
        dialog_->hideCount();
    }
    pumpEvents();
}

bool QtProgress::cancelRequested() {
    return dialog_ && dialog_->cancelRequested();
}

void QtProgress::open(std::string_view caption, std::string_view text) {
    const bool cancelling = cancelRequested();
    show(qText(caption), qText(text));
    if (cancelling) dialog_->setTexts(dialog_->windowTitle(), ProgressDlg::tr("Cancelling..."));
}

void QtProgress::setPosition(int percent) {
    if (!dialog_) return;
    dialog_->setPosition(percent);
    // Goes through idle() so that frequent position changes share its time limit and Cancel can
    // still be clicked.
    idle();
}

void QtProgress::close() {
    // Gone before the result message is shown; shown again by the next wait or transfer.
    if (dialog_) dialog_->hide();
    pumpEvents();
}

void QtProgress::showCount(int records) {
    ProgressDlg& dlg = window();
    const bool first = !dlg.counter();
    dlg.showCount(records);
    if (!first) return;
    // The counter is part of the progress window: the window is up while it counts.
    if (!dlg.isVisible()) {
        dlg.setTexts(caption_.isEmpty() ? dlg.windowTitle() : caption_, QString());
        dlg.show();
    }
    if (!dlg.cancelRequested()) dlg.setTexts(dlg.windowTitle(), ProgressDlg::tr("Receiving..."));
    pumpEvents();
}

void QtProgress::hideCount() {
    if (!dialog_ || !dialog_->counter()) return;
    // The final count is painted before the counter goes.
    dialog_->counter()->repaint();
    dialog_->hideCount();
    pumpEvents();
}

void QtProgress::idle() {
    // A transfer that waits again after a message (a retried attempt) shows its window again.
    if (transferActive_ && dialog_ && !dialog_->isVisible()) {
        dialog_->setTexts(caption_, dialog_->cancelRequested() ? ProgressDlg::tr("Cancelling...")
                                                               : qText(kWaitingText));
        dialog_->setPosition(0);
        dialog_->show();
        lastPump_.invalidate();
    }
    if (lastPump_.isValid() && lastPump_.elapsed() < kIdleIntervalMs) return;
    // While the modal window is up, the user's input reaches only it: its Cancel button.
    const bool windowUp = dialog_ && dialog_->isVisible();
    pumpEvents(windowUp ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

void QtProgress::pumpEvents(QEventLoop::ProcessEventsFlags flags) {
    QCoreApplication::processEvents(flags);
    // Started after the processing, so slow painting does not eat into the pause before the next
    // run.
    lastPump_.start();
}

}  // namespace kesta::ui
