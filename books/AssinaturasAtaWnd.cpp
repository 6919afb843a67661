/*
 * Shows the signatories of a minute as rows to tick and turns the ticks back into signature data.
 * The constructor adds one row per entry of signatures_, in that order, and signatures() pairs
 * rows with entries by index alone. Sorting the list or inserting another top-level row would
 * therefore give a tick to the wrong person. The record passed in is not changed by ticking:
 * signatures() works on a copy, and nothing is stored here.
 */
#include "books/AssinaturasAtaWnd.h"

#include "ui_AssinaturasAtaWnd.h"

#include "books/BooksTexts.h"
#include "books/MinuteSigners.h"

namespace books {

namespace {

QString signedInPdfText(const settings::Signatory& signatory) {
    // Both values go in through one arg() call, so a "%1" inside the signer's name is not taken
    // for a placeholder.
    return signatory.pdfSignedAt.isValid()
               ? QString::fromUtf8(texts::kSignedInPdf)
                     .arg(signatory.pdfSignedAt.toString(QStringLiteral("dd/MM/yyyy")),
                          signatory.pdfSigner)
               : QString::fromUtf8(texts::kSignedInPdfUndated).arg(signatory.pdfSigner);
}

}  // namespace

TAssinaturasAtaWnd::TAssinaturasAtaWnd(const QString& caption,
                                       const settings::MinuteSignatures& signatures,
                                       const QDate& today)
    : frame::Form(Frame::MinimiseBox),
      ui(std::make_unique<Ui::AssinaturasAtaWnd>()),
      signatures_(signatures) {
    ui->setupUi(this);
    fixClientSize();
    ui->LabelAta->setText(caption);
    ui->DateEditData->setDate(today);
    for (const settings::Signatory& signatory : signatures_.signatories) {
        auto* item = new QTreeWidgetItem(ui->ListViewSignatarios);
        item->setText(0, signatoryText(signatory));
        if (signatory.hasSignedInPdf()) {
            item->setText(1, signedInPdfText(signatory));
            // Without this flag the tick is still drawn, but a click can't change it.
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Checked);
            continue;
        }
        item->setText(1, signatory.hasSigned()
                             ? signatory.signedOn.toString(QStringLiteral("dd/MM/yyyy"))
                             : QString::fromUtf8(texts::kToSign));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, signatory.hasSigned() ? Qt::Checked : Qt::Unchecked);
    }
    ui->ListViewSignatarios->resizeColumnToContents(0);
    // An empty list has no first row to make current.
    if (ui->ListViewSignatarios->topLevelItemCount() > 0) {
        ui->ListViewSignatarios->setCurrentItem(ui->ListViewSignatarios->topLevelItem(0));
    }
    connect(ui->ButtonGuardar, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->ButtonCancelar, &QPushButton::clicked, this, &QDialog::reject);
    setEscapeButton(ui->ButtonCancelar);
    ui->ListViewSignatarios->setFocus();
}

TAssinaturasAtaWnd::~TAssinaturasAtaWnd() = default;

settings::MinuteSignatures TAssinaturasAtaWnd::signatures() const {
    settings::MinuteSignatures ticked = signatures_;
    // Suppose the date box shows 10 March: a signatory recorded on 3 March and still ticked keeps
    // 3 March, one newly ticked gets 10 March, and one unticked gets a null date. Unticking and
    // ticking again before this is called also keeps 3 March, since the comparison is with the
    // record as it was passed in.
    for (int i = 0; i < ticked.signatories.size(); ++i) {
        settings::Signatory& signatory = ticked.signatories[i];
        if (signatory.hasSignedInPdf()) {
            continue;  // as the file holds it, whatever it was on paper
        }
        if (ui->ListViewSignatarios->topLevelItem(i)->checkState(0) != Qt::Checked) {
            signatory.signedOn = QDate();
        } else if (!signatory.hasSigned()) {
            signatory.signedOn = ui->DateEditData->date();
        }
    }
    return ticked;
}

}  // namespace books
