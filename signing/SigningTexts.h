#pragma once

#include "settings/CountAgreement.h"

// The texts of signing/ (messages, questions, captions, labels), each once.
namespace signing::texts {

// The texts of the signing windows.
inline constexpr char kPinCaption[] = "PIN de assinatura";
inline constexpr char kPinPrompt[] = "PIN de assinatura do cartão «%1», para %2:";
inline constexpr char kModuleCaption[] = "Adicionar módulo PKCS#11";
inline constexpr char kModuleFilter[] = "Módulos PKCS#11 (*.so *.so.*);;Todos os ficheiros (*)";
inline constexpr char kModuleNotLoaded[] =
    "Não foi possível carregar o módulo PKCS#11 «%1». Verifique se é o módulo do leitor ou do "
    "cartão.";
inline constexpr char kNoCertificates[] =
    "Não foi encontrado nenhum certificado de assinatura. Verifique se o leitor de cartões está "
    "ligado ao computador, se o cartão está no leitor e se o módulo PKCS#11 do leitor ou do "
    "cartão está instalado; um módulo instalado noutra pasta junta-se com «Adicionar "
    "módulo...».";
// %1: the certificate's holder; %2: when it expired, or from when it is
// valid.
inline constexpr char kCertificateExpired[] =
    "O certificado de %1 expirou em %2 e já não pode assinar: uma assinatura feita com ele não "
    "seria válida. Nada foi assinado.";
inline constexpr char kCertificateNotYetValid[] =
    "O certificado de %1 só é válido a partir de %2: uma assinatura feita com ele antes disso "
    "não seria válida. Nada foi assinado.";
inline constexpr char kChooseCertificate[] = "Escolha o certificado com que vai assinar.";
inline constexpr char kNoOutput[] = "Escreva o nome do ficheiro assinado.";
inline constexpr char kReplace[] =
    "O ficheiro «%1» já existe. Substituí-lo pelo documento assinado?";
// %1: the file; %2: the level reached ("B-B", "B-T").
inline constexpr char kSigned[] = "O documento assinado foi guardado em «%1» (PAdES %2).";
inline constexpr char kLevelBB[] = "B-B";
inline constexpr char kLevelBT[] = "B-T";
inline constexpr char kLevelBLT[] = "B-LT";
inline constexpr char kLevelBLTA[] = "B-LTA";
inline constexpr char kNoService[] = "Escreva o endereço do serviço de carimbo temporal.";
// %1: why the time stamp could not be had.
inline constexpr char kAcceptLower[] =
    "%1\n\nGuardar o documento assinado sem carimbo temporal (PAdES B-B)?";
inline constexpr char kAcceptBT[] =
    "%1\n\nGuardar o documento assinado sem os dados de validação (PAdES B-T)?";
inline constexpr char kAcceptBLT[] =
    "%1\n\nGuardar o documento assinado sem o carimbo temporal do documento (PAdES B-LT)?";
// %1: the limit; %2: its minutes; %3: the requests made in them; %4: those
// the signing would make; %5: the time one more may be asked.
inline constexpr char kTimeStampLimit[] =
    "O serviço de carimbo temporal do Estado bloqueia por 24 horas o endereço que lhe peça "
    "mais de %1 carimbos em %2 minutos. Este computador pediu-lhe %3 nos últimos %2 minutos, "
    "e assinar agora pediria mais %4. Nada foi assinado: assine de novo a partir das %5, ou "
    "escolha o nível B-B.";
inline constexpr char kDocumentsCaption[] = "Escolher os documentos a assinar";
// %1: how many; %2: their names.
inline constexpr char kSeveralDocuments[] = "%1 documentos: %2";
inline constexpr char kBesideEach[] = "(cada um ao lado do seu original)";
// What became of each of several documents (%1: the document; %2: the
// signed file; %3: the level reached; %2 of the second: why).
inline constexpr char kSignedEach[] = "«%1»: assinado em «%2» (PAdES %3).";
inline constexpr char kNotSignedEach[] = "«%1»: não foi assinado. %2";
inline constexpr char kSaveCaption[] = "Guardar documento assinado";
inline constexpr char kOpenCaption[] = "Abrir documento PDF";
inline constexpr char kPdfFilter[] = "Documentos PDF (*.pdf)";
inline constexpr char kSignedSuffix[] = " - assinado";

inline constexpr char kIntact[] = "Íntegro";
inline constexpr char kAltered[] = "Alterado";
inline constexpr char kUnreadable[] = "Ilegível";
// A signature the register recorded that the file does not hold.
inline constexpr char kMissing[] = "Em falta (registada)";
// The register (the office's database) could not be read: the file's own
// signatures are shown, and why none was compared with those recorded.
inline constexpr char kRecordsUnread[] =
    "Não foi possível ler as assinaturas registadas: não se sabe se falta alguma ao "
    "documento.\n\n%1";
inline constexpr char kYes[] = "Sim";
inline constexpr char kNo[] = "Não";
inline constexpr char kTrusted[] = "Confiável";
inline constexpr char kUnknownIssuer[] = "Raiz desconhecida";
inline constexpr char kUntrustedIssuer[] = "Raiz não confiável";
inline constexpr char kRevoked[] = "Revogado";
inline constexpr char kExpired[] = "Expirado";
inline constexpr char kNotChecked[] = "Não verificado";
// %1: when the certificate was revoked.
inline constexpr char kRevokedAt[] = "Revogado em %1";
inline constexpr char kValidationInFile[] = "No ficheiro";
inline constexpr char kNoValidationInFile[] = "Sem dados de validação no ficheiro";

inline constexpr char kFormatPkcs7[] = "PKCS#7 (não PAdES)";
inline constexpr char kFormatPadesBB[] = "PAdES B-B";
inline constexpr char kFormatPadesBT[] = "PAdES B-T";
inline constexpr char kFormatPadesBLT[] = "PAdES B-LT";
inline constexpr char kFormatPadesBLTA[] = "PAdES B-LTA";
inline constexpr char kNoTimeStamp[] = "Sem carimbo";
// %1: the time stamp's time; %2: the service that stamped it.
inline constexpr char kTimeStamped[] = "%1, por %2";
inline constexpr char kTimeStampDamaged[] = "Carimbo danificado (não confere)";
// %1: the time stamp as kTimeStamped tells it; %2: when the certificate of
// the file's last document time stamp expires.
inline constexpr char kRenewalDue[] = "%1; renovar a validação antes de %2";

// %1: the document.
inline constexpr char kRenewed[] =
    "A validação de «%1» foi renovada: dados de validação atuais e um novo carimbo temporal do "
    "documento.";

// While a task waits for the services on the network, in a window of its
// own with "Cancelar".
inline constexpr char kSigningAloneProgress[] = "A assinar com o cartão...";
inline constexpr char kSigningProgress[] =
    "A assinar; a aguardar o serviço de carimbo temporal e os serviços de validação...";
inline constexpr char kRenewingProgress[] =
    "A obter os dados de validação atuais e um novo carimbo temporal do documento...";
inline constexpr char kAskingProgress[] = "A consultar na rede o estado dos certificados...";
// The wait given up ("Cancelar"), as the task that stopped tells it.
inline constexpr char kNetworkCancelled[] = "A espera pelos serviços na rede foi cancelada.";
inline constexpr char kSigningCancelled[] =
    "A assinatura foi cancelada. Nada foi escrito: os documentos ficaram como estavam.";
inline constexpr char kRenewalCancelled[] =
    "A renovação da validação foi cancelada. Nada foi escrito: o documento ficou como estava.";
inline constexpr char kAskingCancelled[] =
    "A consulta na rede foi cancelada: o estado dos certificados mostrado é o que o ficheiro "
    "contém.";

inline constexpr char kNoSignatures[] = "O documento não tem assinaturas.";
// By the signatures (%1); some failing, by those that fail (%1 of %2).
inline constexpr settings::CountForms kAllHold = {"A assinatura é válida.",
                                                  "Todas as assinaturas (%1) são válidas."};
inline constexpr settings::CountForms kNoneHold = {"A assinatura não é válida.",
                                                   "Nenhuma das %1 assinaturas é válida."};
inline constexpr settings::CountForms kSomeFail = {"%1 de %2 assinaturas não é válida.",
                                                   "%1 de %2 assinaturas não são válidas."};
inline constexpr char kRoots[] =
    "As raízes confiáveis são as da base de dados de certificados em «%1». As do Estado "
    "português podem ser juntadas lá (ver o manual).";

inline constexpr char kNoSupport[] =
    "Esta instalação não permite assinaturas digitais: a biblioteca Poppler não tem suporte "
    "para NSS.";
// The signing module (%1: where it was looked for, or why it would not load).
inline constexpr char kNoSigningModule[] =
    "O módulo de assinaturas do Ortavel não foi encontrado ou está danificado (%1); "
    "reinstale o programa para poder assinar documentos e verificar assinaturas.";
inline constexpr char kDatabaseUnusable[] =
    "Não foi possível abrir a base de dados de certificados «%1».";
inline constexpr char kModuleRefused[] =
    "O caminho «%1» não pode ser usado como módulo PKCS#11: não pode conter aspas nem "
    "barras invertidas.";
inline constexpr char kTokenGone[] =
    "O cartão «%1» já não está disponível. Verifique se continua no leitor e tente de novo. "
    "Nada foi assinado.";
inline constexpr char kNoPin[] = "Escreva o PIN de assinatura.";
inline constexpr char kWrongPin[] = "O PIN não está correto. Nada foi assinado.";
inline constexpr char kWrongPinCountLow[] =
    "O PIN não está correto. Restam poucas tentativas antes de o PIN ficar bloqueado. "
    "Nada foi assinado.";
inline constexpr char kWrongPinFinalTry[] =
    "O PIN não está correto. Resta uma só tentativa antes de o PIN ficar bloqueado. "
    "Nada foi assinado.";
inline constexpr char kPinLocked[] = "O PIN do cartão «%1» está bloqueado. Nada foi assinado.";
inline constexpr char kLoginFailed[] =
    "Não foi possível entrar no cartão «%1» (%2). Nada foi assinado.";
inline constexpr char kNoKey[] =
    "O cartão «%1» não tem a chave privada do certificado de %2. Nada foi assinado.";
inline constexpr char kSameFile[] =
    "O documento assinado tem de ser guardado num ficheiro diferente de «%1».";
inline constexpr char kSignatureTooLarge[] =
    "A assinatura não cabe no lugar que lhe foi reservado no documento. Nada foi escrito.";
inline constexpr char kKeyUnsupported[] =
    "A chave do certificado de %1 não é RSA nem de curva elíptica (EC): o Ortavel não assina "
    "com ela. Nada foi assinado.";
inline constexpr char kKeyRefused[] =
    "O cartão «%1» não assinou com a chave do certificado de %2 (%3). Nada foi assinado.";
// The time-stamping service (%1: its address; %2: why).
inline constexpr char kTimeStampUnreachable[] =
    "O serviço de carimbo temporal «%1» não respondeu (%2).";
inline constexpr char kTimeStampNotOne[] =
    "O serviço de carimbo temporal «%1» não respondeu com um carimbo temporal.";
inline constexpr char kTimeStampRefused[] =
    "O serviço de carimbo temporal «%1» recusou o pedido (estado %2).";
inline constexpr char kTimeStampOther[] =
    "O carimbo temporal do serviço «%1» não é o da assinatura que lhe foi pedido.";
// A certificate's validation data (%1: the service's address; %2: the
// certificate's holder, or why).
inline constexpr char kOcspUnreachable[] = "O serviço de validação (OCSP) «%1» não respondeu (%2).";
inline constexpr char kOcspNotOne[] =
    "O serviço de validação (OCSP) «%1» não respondeu com o estado do certificado de %2.";
inline constexpr char kCertificateRevoked[] =
    "O serviço de validação «%1» diz que o certificado de %2 foi revogado. Nada foi assinado.";
inline constexpr char kCrlUnreachable[] = "A lista de revogação «%1» não foi obtida (%2).";
inline constexpr char kCrlNotOne[] = "«%1» não é uma lista de revogação (CRL) de %2.";
inline constexpr char kSigningFailed[] = "Não foi possível assinar «%1». Nada foi escrito.";
inline constexpr char kNotArchived[] =
    "O documento «%1» não tem carimbo temporal do documento (PAdES B-LTA): não há validação a "
    "renovar.";

}  // namespace signing::texts
