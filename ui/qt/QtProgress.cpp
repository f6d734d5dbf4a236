#include "ui/qt/QtProgress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <algorithm>

#include "ui/qt/CounterBox.h"

namespace kesta::ui {

namespace {
constexpr QSize kProgressClient(260, 80);
}

QRect progressBarGeometry(QSize client) {
    return {14, client.height() / 2, client.width() - 28, 20};
}

ProgressDlg::ProgressDlg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      label_(new QLabel(this)),
      bar_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("ProgressDlg"));
    setWindowModality(Qt::ApplicationModal);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    setFixedSize(kProgressClient);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area(QPoint(0, 0), kProgressClient);
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
}

void ProgressDlg::setTexts(const QString& caption, const QString& text) {
    setWindowTitle(caption);
    label_->setText(text);
}

void ProgressDlg::setPosition(int percent) {
    bar_->setValue(std::clamp(percent, 0, 100));
}
int ProgressDlg::position() const {
    return bar_->value();
}
QString ProgressDlg::text() const {
    return label_->text();
}

void ProgressDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void ProgressDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const QRect barRect = progressBarGeometry(size());
    bar_->setGeometry(barRect);
    label_->setGeometry(14, 0, barRect.width(), barRect.top());
}

QtProgress::QtProgress(QWidget* owner) : owner_(owner) {}
QtProgress::~QtProgress() = default;

void QtProgress::open(std::string_view caption, std::string_view text) {
    if (!dialog_) dialog_ = std::make_unique<ProgressDlg>(owner_);
    dialog_->setTexts(QString::fromLocal8Bit(caption.data(), qsizetype(caption.size())),
                      QString::fromLocal8Bit(text.data(), qsizetype(text.size())));
    dialog_->setPosition(0);
    dialog_->show();
    pumpEvents();
}

void QtProgress::setPosition(int percent) {
    if (!dialog_) return;
    dialog_->setPosition(percent);
    idle();
}

void QtProgress::close() {
    // Gone before the result message is shown.
    dialog_.reset();
    pumpEvents();
}

void QtProgress::showCount(int records) {
    const bool first = !counter_;
    if (first) counter_ = std::make_unique<CounterBox>();
    counter_->setCount(records);
    if (first) pumpEvents();
}

void QtProgress::hideCount() {
    // The final count is painted before the box goes.
    if (counter_) counter_->repaint();
    counter_.reset();
    pumpEvents();
}

void QtProgress::idle() {
    if (lastPump_.isValid() && lastPump_.elapsed() < kIdleIntervalMs) return;
    pumpEvents();
}

void QtProgress::pumpEvents() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    lastPump_.start();
}

}  // namespace kesta::ui
