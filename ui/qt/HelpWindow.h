#pragma once
// Help: the user guide (docs/guide.md and its pictures, installed under the doc folder) in a
// window of its own, rendered from its Markdown, opened at the section about the window that
// asked for it. F1 opens it from the generator's face, the editing sheet, the data viewer and
// tablink's dialog.

#include <QString>
#include <QWidget>
#include <functional>

class QTextBrowser;

namespace kesta::ui {

class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Reads the guide at `path`; false when it cannot be read.
    bool load(const QString& path);
    // Scrolls the section headed `title` (its heading without the number: "Designing a form")
    // to the top; an empty or unknown title shows the guide's start. True when it was found.
    bool showSection(const QString& title);
    // The heading of the section shown at the top, or an empty string at the start.
    QString shownSection() const;

    QTextBrowser* browser() const { return browser_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* browser_;
};

// Where the guide is: the install prefix's doc folder, the XDG data folders' "doc/kesta", or,
// for a program run from its build folder, the source tree. Empty when it is nowhere.
QString guidePath();

// Opens the help window of `from`'s window (a window of its own, kept for the next F1) at
// `section`. When the guide is not installed, says where it was looked for and returns null.
HelpWindow* showHelp(QWidget* from, const QString& section = {});

// F1 in `window` (and the widgets inside it) opens the help at the section `section` names
// at that moment.
void addHelpKey(QWidget* window, std::function<QString()> section);

}  // namespace kesta::ui
