/*
 * Collects three texts and turns them into a store query only when OK is pressed. accept() stands
 * between the button and the closing of the dialog: a text that fails to parse shows its reason in
 * problem_ and leaves the dialog open, while a good one fills query_. The caller therefore reads
 * query() only after exec() returns Accepted.
 */
#include "viewer/RecordsDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kesta::viewer {

RecordsDialog::RecordsDialog(QWidget* parent)
    : QDialog(parent),
      since_(new QLineEdit(this)),
      until_(new QLineEdit(this)),
      ports_(new QLineEdit(this)),
      problem_(new QLabel(this)) {
    setObjectName(QStringLiteral("RECORDSDLG"));
    setWindowTitle(tr("Open records"));
    since_->setObjectName(QStringLiteral("since"));
    until_->setObjectName(QStringLiteral("until"));
    ports_->setObjectName(QStringLiteral("ports"));
    since_->setPlaceholderText(tr("2026-12-22 or 2026-12-22 14:30 (empty: from the first)"));
    until_->setPlaceholderText(tr("2026-12-22 or 2026-12-22 14:30 (empty: to the last)"));
    ports_->setPlaceholderText(tr("COM1, ttyUSB0 (empty: every port)"));
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setWordWrap(true);
    // Plain text keeps a "<" or "&" in a reason from being read as markup.
    problem_->setTextFormat(Qt::PlainText);
    // A hidden label takes no room in the layout until accept() has a reason to show.
    problem_->hide();
    auto* form = new QFormLayout;
    const auto row = [&](const QString& text, QLineEdit* edit) {
        auto* label = new QLabel(text, this);
        // The buddy makes the label's "&" letter a shortcut to its field, so Alt+S goes to since_.
        label->setBuddy(edit);
        form->addRow(label, edit);
    };
    row(tr("&Since :"), since_);
    row(tr("&Until :"), until_);
    row(tr("&Ports :"), ports_);
    auto* note = new QLabel(
        tr("Records of the receives that ended in that time, both ends included, from the "
           "records store of every receive."),
        this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this connection reaches the override below, and OK cannot skip the
    // parsing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    since_->setFocus();
}

void RecordsDialog::accept() {
    const auto query = store::queryFromTexts(
        since_->text().toStdString(), until_->text().toStdString(), ports_->text().toStdString());
    if (!query) {
        problem_->setText(QString::fromStdString(query.reason()));
        problem_->show();
        return;
    }
    // Stored before the dialog closes, so the query is ready when exec() returns; a failed attempt
    // leaves query_ untouched. The base class is named in the next call because a bare accept()
    // would call itself.
    query_ = *query;
    QDialog::accept();
}

}  // namespace kesta::viewer
