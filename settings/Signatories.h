#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

// Who signs a company's minutes: the company's members (the people who may
// sign one, each with the role they hold), the kind of meeting each minute
// records, who must sign it, and the signatures collected on paper.
namespace settings {

class Registry;

// A company's members, in the order they were listed: "Numero" (the count
// N) and, for i = 0 ... N - 1, "Empresa<i>", "Nome<i>" and "Cargo<i>" (a
// MemberRole).
inline constexpr char kMembrosKey[] = "\\Software\\KELMARO Lda\\ORV\\Membros";
inline constexpr int kMemberEntryValues = 3;
// The meeting each minute records, for the minutes it was given for:
// "Numero" (the count R) and, for r = 0 ... R - 1, "Empresa<r>",
// "Livro<r>", "NumeroLivro<r>", "Primeira<r>" (the minute's first sheet,
// which no other minute of the book shares) and "Tipo<r>" (a MeetingKind).
inline constexpr char kReunioesKey[] = "\\Software\\KELMARO Lda\\ORV\\Reunioes";
inline constexpr int kMeetingEntryValues = 5;
// Who must sign each minute, in the order listed: "Numero" (the count S)
// and, for s = 0 ... S - 1, "Empresa<s>", "Livro<s>", "NumeroLivro<s>",
// "Primeira<s>" (the minute's first sheet), "Nome<s>", "Cargo<s>" and, once
// the signature is collected on paper, "Assinada<s>" (the ISO date it was
// signed); one still to sign holds no "Assinada<s>".
inline constexpr char kSignatariosKey[] = "\\Software\\KELMARO Lda\\ORV\\Signatarios";
inline constexpr int kSignatoryEntryValues = 6;

// The role a member holds, as stored.
enum class MemberRole {
    Gerente = 0,
    Administrador = 1,
    PresidenteMesa = 2,
    Secretario = 3,
    MembroConselhoFiscal = 4,
    AdministradorCondominio = 5,
    Condomino = 6,
    Outro = 7,
};
inline constexpr int kMemberRoleCount = 8;

// The kind of meeting a minute records, as stored; None for a minute
// placed without one, or before it was asked.
enum class MeetingKind {
    None = 0,
    AssembleiaGeral = 1,
    ConselhoAdministracao = 2,
    Gerencia = 3,
    ConselhoFiscal = 4,
    AssembleiaCondominos = 5,
};
inline constexpr int kMeetingKindCount = 6;

// A stored value as a role or kind; one that names none reads as fallback.
MemberRole memberRoleOf(int stored, MemberRole fallback = MemberRole::Outro);
MeetingKind meetingKindOf(int stored, MeetingKind fallback = MeetingKind::None);

struct Member {
    QString name;
    MemberRole role = MemberRole::Outro;

    friend bool operator==(const Member&, const Member&) = default;
};

// Whether a member of that role must sign the minute of a meeting of that
// kind (Código das Sociedades Comerciais, art. 63.º): a general meeting's
// by its chair and secretary; a board's, a management's and an audit
// board's by all of it present; a condominium assembly's by its
// administrator (the others the assembly names are ticked by hand).
bool mustSign(MeetingKind kind, MemberRole role);

// Someone who must sign a minute, and the day their signature was collected
// on paper (invalid while it is still to sign). Beside it, never stored but
// read from the minute's file each time: the name on the certificate of a
// signature of the file that holds and names them, and when it was made
// (empty while no such signature is found; the time invalid when the
// signature tells none).
struct Signatory {
    QString name;
    MemberRole role = MemberRole::Outro;
    QDate signedOn;
    QString pdfSigner{};
    QDateTime pdfSignedAt{};

    // Signed on paper.
    bool hasSigned() const { return signedOn.isValid(); }
    bool hasSignedInPdf() const { return !pdfSigner.isEmpty(); }
    friend bool operator==(const Signatory&, const Signatory&) = default;
};

// A minute's meeting and who must sign it.
struct MinuteSignatures {
    MeetingKind kind = MeetingKind::None;
    QList<Signatory> signatories;

    bool isEmpty() const { return kind == MeetingKind::None && signatories.isEmpty(); }
    // The names still to sign, on paper or in the minute's file, in the
    // order listed.
    QStringList missing() const;
    friend bool operator==(const MinuteSignatures&, const MinuteSignatures&) = default;
};

// The members of that kind's meeting who must sign its minute, in the
// order listed, none signed yet.
QList<Signatory> proposedSignatories(MeetingKind kind, const QList<Member>& members);

// The company's members, in the order listed.
QList<Member> readMembers(const QString& company);
// Replaces the company's members with these (their names trimmed, those
// without a name left out); all or nothing.
void saveMembers(const QString& company, const QList<Member>& members);

// The minutes' meetings and signatories in the company's book of that name
// and number, by each minute's first sheet; a minute given none is not
// there.
QMap<int, MinuteSignatures> readSignatures(const QString& company, const QString& book,
                                           int bookNumber);
// Replaces what the minute on the book's sheet first keeps of its meeting
// and signatories; an empty one leaves nothing of it. All or nothing.
void saveSignatures(const QString& company, const QString& book, int bookNumber, int first,
                    const MinuteSignatures& signatures);
// The same inside an update the caller holds on registry (recordMinute's).
void writeSignatures(Registry& registry, const QString& company, const QString& book,
                     int bookNumber, int first, const MinuteSignatures& signatures);

}  // namespace settings
