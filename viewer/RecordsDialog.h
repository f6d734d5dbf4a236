#pragma once
// "Open records": the query of the records store the data viewer shows, as `kesta-cli
// records` takes it: since, until (a date, or a date and time) and ports. OK stays in the
// dialog, saying what to write, while a text is not understood.

#include <QDialog>

#include "store/RecordQuery.h"

class QLabel;
class QLineEdit;

namespace kesta::viewer {

class RecordsDialog : public QDialog {
    Q_OBJECT

public:
    explicit RecordsDialog(QWidget* parent = nullptr);

    QLineEdit* since() const { return since_; }
    QLineEdit* until() const { return until_; }
    QLineEdit* ports() const { return ports_; }
    QLabel* problem() const { return problem_; }

    // The query of the texts as they were when OK was accepted.
    const store::RecordQuery& query() const { return query_; }

    void accept() override;

private:
    QLineEdit* since_;
    QLineEdit* until_;
    QLineEdit* ports_;
    QLabel* problem_;
    store::RecordQuery query_;
};

}  // namespace kesta::viewer
