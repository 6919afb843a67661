#pragma once

// The texts of desks/ (messages, questions, captions, labels), each once.
namespace desks::texts {

inline constexpr char kNoServer[] =
    "Indique o servidor (o seu nome, o endereço ou a pasta do socket) e a base de dados do "
    "escritório.";
// The TLS modes as the window offers them, in the order of
// settings::kSslModes: what each does (%1), then libpq's word for it (%2),
// which is what is kept.
inline constexpr const char* kTlsModes[] = {
    "Sem TLS",
    "Sem TLS, ou com TLS se o servidor o exigir",
    "Com TLS se o servidor o tiver",
    "Só com TLS",
    "Só com TLS e certificado válido",
    "Só com TLS, certificado e nome válidos",
};
inline constexpr char kTlsChoice[] = "%1 (%2)";

// %1 the user, %2 where the settings point ("servidor:porta/base"), %3 the
// server's version.
inline constexpr char kConnected[] =
    "Ligação estabelecida: utilizador «%1» em %2 (PostgreSQL %3). As tabelas do Ortavel estão "
    "prontas.";
// Added to kConnected when TLS was asked for (%1, libpq's word) and the
// connection does not use it: over the server's Unix socket.
inline constexpr char kTlsNotUsed[] =
    "O TLS pedido (%1) não é usado nesta ligação: passa pelo socket local do servidor, fora da "
    "rede, onde o PostgreSQL não usa TLS.";
inline constexpr char kSaved[] =
    "As definições foram guardadas: este posto passa a partilhar com os outros do escritório as "
    "empresas, os livros e a sua numeração. O que guardou antes só neste posto junta-se aos dados "
    "do escritório com «Copiar para o escritório».";
// The password typed, once the server took it: where it was kept.
inline constexpr char kPasswordKeptInKeyring[] =
    "A palavra-passe ficou guardada no porta-chaves do ambiente de trabalho.";
// %1 libpq's password file.
inline constexpr char kPasswordKeptInFile[] =
    "A palavra-passe ficou guardada no ficheiro de palavras-passe do PostgreSQL (%1), só legível "
    "por si.";
inline constexpr char kPasswordNotKept[] =
    "A palavra-passe não foi guardada: nas próximas ligações, o PostgreSQL procura-a no seu "
    "ficheiro de palavras-passe (%1), numa linha servidor:porta:base:utilizador:palavra-passe, "
    "num ficheiro só legível por si.";
// No keyring took it: %1 the keyring's words, %2 libpq's password file.
inline constexpr char kNoKeyringAsk[] =
    "O porta-chaves do ambiente de trabalho não está disponível (%1).\n\nQuer que o Ortavel "
    "escreva a palavra-passe no ficheiro de palavras-passe do PostgreSQL (%2), só legível por "
    "si?";
// The password field's hint while the one kept is in the keyring.
inline constexpr char kPasswordInKeyring[] = "(guardada no porta-chaves)";

// %1 where the settings point.
inline constexpr char kConfirmLeave[] =
    "Deixar de usar a base de dados do escritório (%1)? Este posto volta a usar apenas os seus "
    "próprios dados; nada é apagado no escritório.";
inline constexpr char kLeft[] =
    "Este posto deixou de usar a base de dados do escritório e usa de novo apenas os seus "
    "próprios dados.";

// What a copy into the office database did: %1 where the settings point,
// then one count each.
inline constexpr char kCopied[] =
    "Os dados deste posto foram copiados para a base de dados do escritório (%1).\n"
    "\n"
    "Empresas acrescentadas: %2.\n"
    "Empresas completadas com dados deste posto: %3.\n"
    "Empresas já iguais: %4.\n"
    "Empresas com dados diferentes (ficaram os do escritório): %5.\n"
    "Registos de numeração que subiram: %6.\n"
    "Registos de numeração que já estavam em dia: %7.\n"
    "Impressões copiadas para o histórico: %8.\n"
    "Livros acrescentados ao registo: %9.\n"
    "Atas acrescentadas: %10.\n"
    "Folhas inutilizadas acrescentadas: %11.";
// Added to kCopied, each when it names any: %1 the desk's companies, one
// per line.
inline constexpr char kCopiedDiffering[] =
    "\n\nEmpresas com dados diferentes (ficaram os do escritório; corrija-os lá se for "
    "preciso):\n%1";
inline constexpr char kCopiedRefused[] =
    "\n\nEmpresas não copiadas: o escritório tem uma empresa com o mesmo nome e outro número de "
    "contribuinte. Nada delas foi copiado (numeração, impressões, livros, atas); mude o nome de "
    "uma delas e copie de novo:\n%1";

}  // namespace desks::texts
