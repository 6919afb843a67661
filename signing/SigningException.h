#pragma once

#include <functional>
#include <stdexcept>

namespace signing {

// A signature that could not be made, or a token that could not be reached,
// with the message for the user.
class ESigning : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A level that could not be reached (its time stamp, its validation data):
// the signature can still be kept at the level below, when the user says
// so.
class ELevelNotReached : public ESigning {
  public:
    using ESigning::ESigning;
};
class ETimeStamp : public ELevelNotReached {
  public:
    using ELevelNotReached::ELevelNotReached;
};
class EValidationData : public ELevelNotReached {
  public:
    using ELevelNotReached::ELevelNotReached;
};

// A wait for a service on the network given up because the user said so
// ("Cancelar"): what was being made is dropped, nothing written.
class ECancelled : public ESigning {
  public:
    using ESigning::ESigning;
};

// What a task that waits for the network asks now and then: true once the
// user has asked it to stop. An empty one never stops it.
using Stop = std::function<bool()>;

}  // namespace signing

namespace signing::messages {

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

}  // namespace signing::messages
