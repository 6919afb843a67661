#pragma once

#include <QList>
#include <memory>

#include "frame/Form.h"
#include "signing/TokenSession.h"

class QLabel;

namespace Ui {
class AssinarWnd;
}

namespace signing {

// "Assinar": a PDF, or several ("Documentos..."), signed by one holder of a
// signing certificate, on a card or token, each into a new file beside it,
// the PIN asked once for them all. After each signature the window offers
// the signed files to the next signer.
class TAssinarWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::AssinarWnd> ui;

  public:
    explicit TAssinarWnd(const QString& document);
    ~TAssinarWnd() override;

    QString document() const { return documents_.value(0); }
    QStringList documents() const { return documents_; }
    // The documents to sign: one is saved where "Guardar como" says, each of
    // several beside its original.
    void setDocuments(const QStringList& paths);

  private:
    void ButtonAssinarClick();
    void ButtonAdicionarModuloClick();
    void ButtonEscolherClick();
    void ButtonDocumentosClick();
    // jobs signed on a thread of its own while the window answers, with
    // "Cancelar" (waitForNetwork), the time stamps asked of the state's
    // service recorded, even of a signing cancelled.
    QList<SigningOutcome> signJobs(const SigningCertificate& certificate, QByteArray& pin,
                                   const QList<SigningJob>& jobs, const SigningOptions& options);
    // Several documents signed at once, and what became of each told.
    void signSeveral(const SigningCertificate& certificate, QByteArray& pin,
                     const SigningOptions& options);

    void FormCreate();
    void ComboNivelChange();
    // The options of the level and service chosen, kept for the next
    // signature; for B-T, the state's service asked for count time stamps
    // only within its limit. Raises ESigning when they cannot be used.
    SigningOptions chosenOptions(int count);
    void setDocument(const QString& path);
    void listCertificates();
    // The PIN typed in a masked dialog; false when it was cancelled. What the
    // dialog held of it is wiped however it ends.
    bool askPin(const SigningCertificate& certificate, QByteArray& pin);

    QStringList documents_;
    std::unique_ptr<TokenSession> session_;
    QList<SigningCertificate> certificates_;
    QString replaceConfirmed_;  // a file the save dialog was told to replace
};

// Shows path in label, shortened in the middle to fit; whole in its tip.
void showPath(QLabel& label, const QString& path);

// The file a signed copy of path is proposed in: "<name> - assinado.pdf"
// beside it, numbered " (2)", " (3)" ... when that file exists; the signed
// copy of a signed file is named after the same original.
QString signedFileName(const QString& path);

}  // namespace signing
