#include "editor/PageEditorDialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/EditRules.h"
#include "editor/EditText.h"
#include "editor/PageWidgets.h"
#include "template/TextSlot.h"
#include "ui/qt/LabelText.h"

namespace kesta::editor {

PageEditorDialog::PageEditorDialog(ApplicationTemplate& tpl, PageId page, QWidget* parent)
    : QDialog(parent), tpl_(tpl), info_(pageInfo(page)) {
    setObjectName(QString::fromLatin1(info_.resourceName.data(),
                                      static_cast<qsizetype>(info_.resourceName.size())));
    setWindowTitle(editorText(info_.editorTitle));
    setModal(true);

    // The rows are as wide as the terminal's screen lines, so they are shown in a
    // fixed-pitch font where the columns of label and edit line up.
    QFont fixed(QStringLiteral("Courier"), 8);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    setFont(fixed);

    const std::size_t visible = static_cast<std::size_t>(info_.width - 1);
    const int width = info_.width;

    // The fixed rows are written at once, before anything else, so that they come back even
    // when this editor is cancelled.
    for (int r = 1; r <= info_.rowsShown; ++r)
        if (isFixed(r))
            setSlotText(pageRow(tpl_, page, r), static_cast<std::size_t>(width),
                        info_.defaults[static_cast<std::size_t>(r - 1)]);

    auto* grid = new QGridLayout;
    for (int r = 1; r <= info_.rowsShown; ++r) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("row%1").arg(r));
        // A page's text ("5. Set Date & Time") is shown as it is; the label is its row's
        // buddy, where Qt would take a lone "&" for a mnemonic.
        auto* label = new QLabel(ui::literalLabel(fromBytes(info_.label(r))));
        label->setObjectName(QStringLiteral("label%1").arg(r));
        label->setTextFormat(Qt::PlainText);
        label->setBuddy(edit);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('W')) *
                              (static_cast<int>(visible) + 2));
        grid->addWidget(label, r - 1, 0);
        grid->addWidget(edit, r - 1, 1);
        edits_.push_back(edit);

        if (isFixed(r)) {
            edit->setEnabled(false);
        } else {
            connect(edit, &QLineEdit::textChanged, this, [edit, visible](const QString& text) {
                const TextOutcome out = limitedTextEdit(toBytes(text), visible);
                if (out.replaceText) putText(edit, fromBytes(*out.replaceText));
            });
        }
        putText(edit, fromBytes(slotText(pageRow(tpl_, page, r), static_cast<std::size_t>(width))));
    }

    auto* buttons = makeOkCancel(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

bool PageEditorDialog::isFixed(int row) const {
    // Rows count from 1 and bits from 0: a mask of 5 fixes rows 1 and 3.
    return (info_.fixedRowMask >> (row - 1)) & 1u;
}

void PageEditorDialog::accept() {
    for (int r = 1; r <= info_.rowsShown; ++r) {
        if (isFixed(r)) continue;
        // Typed text reaches the template only here, so Cancel leaves the editable rows as they
        // were.
        setSlotText(pageRow(tpl_, info_.id, r), static_cast<std::size_t>(info_.width),
                    toBytes(edits_[static_cast<std::size_t>(r - 1)]->text()));
    }
    QDialog::accept();
}

// exec blocks until the dialog closes; its result is dropped because accept has already written
// the rows.
void openPageEditor(ApplicationTemplate& tpl, PageId page, QWidget* parent) {
    PageEditorDialog dialog(tpl, page, parent);
    dialog.exec();
}

}  // namespace kesta::editor
