/*
 * Shows the page's part of the barcode block in widgets and writes it back on request. The
 * constructor fills the widgets once from readBarcodePage; preview gathers them into the same
 * BarcodePageValues and merges that into a template with applyBarcodePage, and apply does so for
 * the sheet's own template. The parameter dialogs work on the sheet's block directly, so the two
 * ways of writing must keep to separate bits.
 */
#include "editor/BarcodePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/CheckParamDialog.h"
#include "editor/CodabarDialog.h"
#include "editor/LengthParamDialog.h"
#include "editor/NumberText.h"
#include "editor/PageWidgets.h"
#include "editor/TelepenDialog.h"
#include "template/CodeLists.h"

namespace kesta::editor {

// Looks the name up in the two dialog tables first, then among the dialogs that have a class of
// their own. The dialog gets the caller's block by reference, so the block must outlive it. An
// unknown name gives null.
std::unique_ptr<QDialog> makeParameterDialog(std::string_view resource, BarcodeSettings& block,
                                             QWidget* parent) {
    for (const CheckDialogInfo& s : kCheckDialogs)
        if (s.resource == resource) return std::make_unique<CheckParamDialog>(s, block, parent);
    for (const LengthDialogInfo& s : kLengthDialogs)
        if (s.resource == resource) return std::make_unique<LengthParamDialog>(s, block, parent);
    if (resource == "CodabarDlg") return std::make_unique<CodabarDialog>(block, parent);
    if (resource == "TelepenDlg") return std::make_unique<TelepenDialog>(block, parent);
    return nullptr;
}

namespace {
QString enableName(BitRef r) {
    return QString("enable_%1_%2").arg(r.byte).arg(r.bit);
}
}  // namespace

BarcodePage::BarcodePage(SheetContext& context, QWidget* parent) : EditorPage(context, parent) {
    setObjectName("BARCODESETTINGDLG");
    const BarcodePageValues v = readBarcodePage(tpl().barcode);

    scanMode_ = makeList(this, "scanModeList", codes::kScanMode);
    // An index of -1, for a stored value that the list lacks, leaves nothing selected; preview
    // then reads -1 back and applyBarcodePage keeps the stored bits.
    scanMode_->setCurrentIndex(v.scanMode);
    redundancy_ = makeList(this, "readRedundancyList", codes::kReadRedundancy);
    redundancy_->setCurrentIndex(v.readRedundancy);
    timeout_ = new QLineEdit(QString::number(v.readTimeout), this);
    timeout_->setObjectName("timeoutEdit");
    connect(timeout_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Changing the text emits textChanged again, so this slot runs a second time with "0";
        // setting "0" over "0" emits nothing, so it ends there.
        if (needsZero(toBytes(text))) timeout_->setText("0");
    });

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(tr("Scan mode :"), this), 0, 0);
    top->addWidget(scanMode_, 0, 1);
    top->addWidget(new QLabel(tr("Read redundancy :"), this), 1, 0);
    top->addWidget(redundancy_, 1, 1);
    top->addWidget(new QLabel(tr("Time out :"), this), 2, 0);
    top->addWidget(timeout_, 2, 1);
    top->addWidget(new QLabel(tr("sec"), this), 2, 2);

    // Two columns of symbologies, each with its "Parameters..." button where it has one;
    // the buttons are always enabled.
    auto* symbologies = new QGridLayout;
    // Rounded up, so the left column takes the odd one: with 7 entries perColumn is 4, and entry 5
    // goes to row 1, column 2, with its button in column 3.
    const int perColumn = (kPageSymbologyCount + 1) / 2;
    for (int i = 0; i < kPageSymbologyCount; ++i) {
        const BitRef r = kPageSymbologies[i];
        enabled_[i] = new QCheckBox(buttonText(symbologyLabel(r)), this);
        enabled_[i]->setObjectName(enableName(r));
        enabled_[i]->setChecked(v.enabled[i]);
        const int row = i % perColumn;
        const int column = (i / perColumn) * 2;
        symbologies->addWidget(enabled_[i], row, column);
        for (const ParameterButton& p : kParameterButtons) {
            if (p.symbology.byte != r.byte || p.symbology.bit != r.bit) continue;
            auto* button = new QPushButton(tr("Parameters..."), this);
            button->setObjectName(QString("params_") + fromBytes(p.resource));
            const std::string_view resource = p.resource;
            connect(button, &QPushButton::clicked, this, [this, resource] {
                // The template is fetched at the click, not when the page is built. The unique_ptr
                // deletes the dialog after exec, which also takes it off the page's children.
                if (auto dialog = makeParameterDialog(resource, tpl().barcode, this))
                    dialog->exec();
            });
            symbologies->addWidget(button, row, column + 1);
        }
    }
    negative_ = new QCheckBox(buttonText(optionLabel(kNegativeBarcode)), this);
    negative_->setObjectName("negativeBox");
    negative_->setChecked(v.negative);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(symbologies);
    layout->addWidget(negative_);
    layout->addStretch();
}

void BarcodePage::apply() {
    preview(tpl());
}

void BarcodePage::preview(ApplicationTemplate& t) {
    BarcodePageValues v;
    v.scanMode = scanMode_->currentIndex();
    v.readRedundancy = redundancy_->currentIndex();
    // Above 255 is stored as 255: the byte cannot hold more, and the low 8 bits of a larger
    // number would be a surprise.
    v.readTimeout = byteFromText(toBytes(timeout_->text()));
    // Index i means the same kPageSymbologies entry here as in the constructor and in
    // applyBarcodePage.
    for (int i = 0; i < kPageSymbologyCount; ++i) v.enabled[i] = enabled_[i]->isChecked();
    v.negative = negative_->isChecked();
    applyBarcodePage(t.barcode, v);
}

}  // namespace kesta::editor
