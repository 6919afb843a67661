#pragma once

// What the office database tells the user. %1 is where the settings point
// ("servidor:porta/base"), %2 the user or the server's own words.
namespace office::texts {

inline constexpr char kUnreachable[] =
    "Não foi possível ligar à base de dados do escritório (%1). O servidor respondeu: %2";
inline constexpr char kNeedsPassword[] =
    "A base de dados do escritório (%1) pede a palavra-passe do utilizador «%2». Escreva-a em "
    "«Ferramentas» > «Base de dados do escritório...» e guarde-a, ou escreva-a no ficheiro de "
    "palavras-passe do PostgreSQL (~/.pgpass), como o guia explica.";
// libpq's password file (%1 its path) that could not be written, %2 why.
inline constexpr char kPasswordFileNotWritten[] =
    "Não foi possível escrever a palavra-passe no ficheiro de palavras-passe do PostgreSQL (%1): "
    "%2";
inline constexpr char kPasswordFileNoNewLine[] =
    "O ficheiro de palavras-passe do PostgreSQL não pode guardar uma palavra-passe com mudanças de "
    "linha.";
// The name of the desk's password in the desktop's keyring: %1 where the
// settings point, %2 the user.
inline constexpr char kKeyringLabel[] = "Ortavel: base de dados do escritório %1 (utilizador %2)";
// The password file that libpq ignores for its mode (others may read it):
// %3 the file, %4 its mode.
inline constexpr char kPasswordFileIgnored[] =
    "A base de dados do escritório (%1) pede a palavra-passe do utilizador «%2». O ficheiro de "
    "palavras-passe %3 existe, mas o PostgreSQL ignora-o porque as suas permissões (%4) deixam "
    "outros utilizadores lê-lo: dê-lhe as permissões 0600 (só o dono o lê e escreve), por "
    "exemplo com «chmod 600 %3».";
inline constexpr char kPasswordRefused[] =
    "A base de dados do escritório (%1) recusou o utilizador «%2» ou a sua palavra-passe.";
inline constexpr char kLost[] =
    "A ligação à base de dados do escritório (%1) perdeu-se. O servidor respondeu: %2";
inline constexpr char kRefused[] =
    "A base de dados do escritório (%1) recusou a operação. O servidor respondeu: %2";
// The server sent nothing for %2 seconds (a silent network, a server that
// froze): the connection was given up.
inline constexpr char kSilent[] =
    "A base de dados do escritório (%1) não deu sinal durante %2 segundos: a rede ou o servidor "
    "não respondem. A ligação foi desfeita; o Ortavel volta a ligar-se na próxima operação.";
// The user stopped waiting on the server.
inline constexpr char kWaitAbandoned[] =
    "A espera pela base de dados do escritório (%1) foi cancelada.";
// A statement asked for while the desk still waits on the server for
// another.
inline constexpr char kStillWaiting[] =
    "O Ortavel ainda espera a resposta da base de dados do escritório (%1) a outra operação; "
    "tente de novo daqui a pouco.";
// The office module (%1: where it was looked for, or why it would not load).
inline constexpr char kNoOfficeModule[] =
    "O módulo da base de dados do escritório do Ortavel não foi encontrado ou está danificado "
    "(%1); reinstale o programa para poder usar a base de dados do escritório.";
inline constexpr char kNewerSchema[] =
    "A base de dados do escritório (%1) foi preparada por uma versão mais recente do Ortavel "
    "(versão %2 dos dados; esta conhece até à %3). Atualize o Ortavel neste posto.";
// The office's tables missing (%2 is 0) or older than this program's: %1
// the database, %2 and %3 the versions, %4 the command that makes them.
inline constexpr char kOlderSchema[] =
    "A base de dados do escritório (%1) não está preparada para esta versão do Ortavel "
    "(versão %2 dos dados; esta usa a %3). Peça ao administrador do escritório que a prepare, "
    "correndo como administrador do servidor: %4";

// Another desk holds the book: %1 the book, %2 the company, %3 the desk,
// %4 since when (HH:mm).
inline constexpr char kBookBusy[] =
    "O livro %1 de %2 está a ser impresso noutro posto (%3) desde %4.";

// A connection that is not a desk's holds the book (from psql, say): %1 the
// book, %2 the company, %3 its database role, %4 since it connected; the
// second when the server does not show the desk when it connected.
inline constexpr char kBookHeldElsewhere[] =
    "O livro %1 de %2 está tomado por uma ligação à base de dados do escritório que não é de um "
    "posto do Ortavel (utilizador «%3», ligado desde %4).";
inline constexpr char kBookHeldElsewhereSinceUnknown[] =
    "O livro %1 de %2 está tomado por uma ligação à base de dados do escritório que não é de um "
    "posto do Ortavel (utilizador «%3»).";

// Another desk of the office holds the name (%1): when it last connected
// (%2, dd/MM/yyyy HH:mm).
inline constexpr char kDeskNameTaken[] =
    "O nome de posto «%1» já é o de outro posto do escritório (ligado pela última vez em %2). "
    "Escolha outro nome para este posto.";

// The log's word on a run a desk left unrecorded (%1 the desk), settled by
// another desk.
inline constexpr char kLeftRunFailure[] = "Impressão não registada pelo posto %1";
// The book lost with the server before its run could start (%1 the book,
// %2 the company).
inline constexpr char kHoldLost[] =
    "A ligação à base de dados do escritório perdeu-se antes de a impressão do livro %1 de %2 "
    "começar. Nada foi impresso; tente de novo.";

}  // namespace office::texts
