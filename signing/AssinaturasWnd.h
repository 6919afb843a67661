#pragma once

#include <memory>

#include "frame/Form.h"
#include "signing/SignatureCheck.h"

namespace Ui {
class AssinaturasWnd;
}

namespace signing {

// "Verificar assinaturas": every signature of a PDF, whether it holds and
// why not; a B-LTA document's validation renewed.
class TAssinaturasWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::AssinaturasWnd> ui;

  public:
    // With no document, the window asks for one as it opens.
    explicit TAssinaturasWnd(const QString& document = {});
    ~TAssinaturasWnd() override;

  private:
    void ButtonAbrirClick();
    // "Renovar validação...": the document's validation renewed with the
    // time-stamping service "Assinar" keeps, then shown again.
    void ButtonRenovarClick();

    // "Consultar na rede", on or off: the document checked again, asking
    // the certificates' services for their status, or not.
    void CheckRedeToggled();
    void showSignatures(const QString& path);
    // The document's signatures checked, asking the network when "Consultar
    // na rede" is on, its wait on a thread of its own; when that wait is
    // cancelled, cancelled is set, the box is turned off and the file's own
    // word is checked.
    CheckedFile checkedFile(const QString& path, bool& cancelled);

    QString document_;  // the document shown
};

// A PDF to sign or check, chosen in the toolkit's dialog with proposed
// selected when it exists; "" when the dialog is cancelled.
QString choosePdf(QWidget* owner, const QString& proposed);

}  // namespace signing
