#pragma once
// The findings panel under the sheet's pages: what the design check finds in the design as
// it stands in the pages, one row each (severity icon and code, place, sentence), with the
// count in its title. The title is also the button that folds the list away (Alt and the
// title's letter, which the pages leave to it: titleLetter()). Activating a row (double-click
// or Enter) hands its place to `activated`.

#include <QWidget>
#include <functional>
#include <vector>

#include "template/DesignCheck.h"

class QToolButton;
class QTreeWidget;

namespace kesta::editor {

class FindingsPanel : public QWidget {
public:
    explicit FindingsPanel(QWidget* parent = nullptr);

    void showFindings(const std::vector<check::Finding>& findings);
    const std::vector<check::Finding>& findings() const { return findings_; }

    // Whether the list is open; the title stays in sight either way.
    bool listShown() const;
    void setListShown(bool shown);

    QToolButton* titleButton() const { return title_; }
    // The letter of the title's shortcut, in the language shown ("D" in English).
    static QChar titleLetter();
    QTreeWidget* list() const { return list_; }

    std::function<void(const check::Place&)> activated;
    std::function<void(bool)> listShownChanged;

protected:
    // Enter on a row goes to its place, and is not the sheet's OK.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QString titleText();  // with %1 the count, %2 the errors, %3 the warnings
    void activate(int row);
    void updateTitle();

    QToolButton* title_ = nullptr;
    QTreeWidget* list_ = nullptr;
    std::vector<check::Finding> findings_;
};

}  // namespace kesta::editor
