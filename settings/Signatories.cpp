/*
 * Keeps three indexed lists in the settings store: the members of each company, the kind of
 * meeting behind each minute, and the people who sign it. A minute is identified by company, book
 * name, book number and first sheet, and reading a book's signatures joins the last two lists on
 * these. A save reads the whole list, leaves out the entries being replaced, appends the new ones
 * and rewrites it from index 0, so an index is a place and not a lasting identity. saveSignatures
 * runs its own registry update, while writeSignatures leaves beginning and committing one to its
 * caller.
 */
#include "settings/Signatories.h"
#include "settings/LoggedEvents.h"

#include <algorithm>
#include <initializer_list>

#include "settings/Companies.h"
#include "settings/IndexedEntries.h"
#include "settings/Registry.h"

namespace settings {
namespace {

// These names, each combined with an entry's index, are the stored format: changing one would
// leave the entries already saved unread.
constexpr char kCompanyName[] = "Empresa";
constexpr char kNameName[] = "Nome";
constexpr char kRoleName[] = "Cargo";
constexpr char kBookName[] = "Livro";
constexpr char kNumberName[] = "NumeroLivro";
constexpr char kFirstName[] = "Primeira";
constexpr char kKindName[] = "Tipo";
constexpr char kSignedName[] = "Assinada";

// An entry of the meetings' or the signatories' lists: the minute it
// belongs to and what it keeps of it.
struct MinuteEntry {
    QString company;
    QString book;
    int bookNumber = 0;
    int first = 0;
    MeetingKind kind = MeetingKind::None;
    Signatory signatory;

    // The book number is compared too, since a company can have several books of one name, and the
    // first sheet tells apart the minutes within a book.
    bool isOf(const QString& c, const QString& b, int number, int sheet) const {
        return sameCompanyName(company, c) && sameBookName(book, b) && bookNumber == number &&
               first == sheet;
    }
};

// Opens key, creating it for writing; its stored count of entries, 0 for a
// key that was not there.
int openForWriting(Registry& registry, const char* key, int perEntry) {
    // Opened without creating first, because after the creating call a new key could no longer be
    // told from an old one.
    const bool existed = registry.OpenKey(QLatin1String(key), false);
    registry.OpenKey(QLatin1String(key), true);
    return existed ? entryCount(registry, perEntry) : 0;
}

// The values of the entries from count on, to before, removed: a list
// written shorter leaves nothing of the entries it lost.
void dropEntriesFrom(Registry& registry, int count, int before,
                     std::initializer_list<const char*> names) {
    // With 5 entries before and 3 now, the values of entries 3 and 4 go. A list that kept its
    // length or grew skips the loop and just has its count written.
    for (int i = count; i < before; ++i) {
        for (const char* name : names) {
            registry.DeleteValue(indexed(name, i));
        }
    }
    registry.WriteInteger(QLatin1String(kEntryCountName), count);
}

QList<MinuteEntry> readMinuteEntries(Registry& registry, const char* key, int perEntry) {
    QList<MinuteEntry> entries;
    if (!registry.OpenKey(QLatin1String(key), false)) {
        return entries;
    }
    const int count = entryCount(registry, perEntry);
    for (int i = 0; i < count; ++i) {
        MinuteEntry entry;
        entry.company = registry.ReadString(indexed(kCompanyName, i));
        entry.book = registry.ReadString(indexed(kBookName, i));
        entry.bookNumber = registry.ReadInteger(indexed(kNumberName, i));
        entry.first = registry.ReadInteger(indexed(kFirstName, i));
        // Both lists are read by this one function, so the values that belong to one of them are
        // optional: an entry without a kind keeps None, and one without a name keeps a default
        // signatory.
        if (registry.ValueExists(indexed(kKindName, i))) {
            entry.kind = meetingKindOf(registry.ReadInteger(indexed(kKindName, i)));
        }
        if (registry.ValueExists(indexed(kNameName, i))) {
            entry.signatory.name = registry.ReadString(indexed(kNameName, i));
            entry.signatory.role = memberRoleOf(registry.ReadInteger(indexed(kRoleName, i)));
        }
        // No stored date means not signed on paper. A text that is not an ISO date gives an
        // invalid QDate, and the signatory stays in the list.
        if (registry.ValueExists(indexed(kSignedName, i))) {
            entry.signatory.signedOn =
                QDate::fromString(registry.ReadString(indexed(kSignedName, i)), Qt::ISODate);
        }
        entries << entry;
    }
    return entries;
}

void writeMinuteKey(Registry& registry, int i, const MinuteEntry& entry) {
    registry.WriteString(indexed(kCompanyName, i), entry.company);
    registry.WriteString(indexed(kBookName, i), entry.book);
    registry.WriteInteger(indexed(kNumberName, i), entry.bookNumber);
    registry.WriteInteger(indexed(kFirstName, i), entry.first);
}

void writeMeetings(Registry& registry, const QList<MinuteEntry>& entries) {
    // An empty list does not create the key, but where the key exists it goes on, to remove the
    // old entries and store a count of 0.
    if (entries.isEmpty() && !registry.OpenKey(QLatin1String(kReunioesKey), false)) {
        return;
    }
    const int before = openForWriting(registry, kReunioesKey, kMeetingEntryValues);
    for (int i = 0; i < entries.size(); ++i) {
        writeMinuteKey(registry, i, entries[i]);
        // The enum's number is what is stored, so reordering its values would change the meaning
        // of saved entries; the same holds for the roles.
        registry.WriteInteger(indexed(kKindName, i), static_cast<int>(entries[i].kind));
    }
    // The names must cover every value written above, or a shortened list would leave stray values
    // behind.
    dropEntriesFrom(registry, int(entries.size()), before,
                    {kCompanyName, kBookName, kNumberName, kFirstName, kKindName});
}

void writeSignatories(Registry& registry, const QList<MinuteEntry>& entries) {
    if (entries.isEmpty() && !registry.OpenKey(QLatin1String(kSignatariosKey), false)) {
        return;
    }
    const int before = openForWriting(registry, kSignatariosKey, kSignatoryEntryValues);
    for (int i = 0; i < entries.size(); ++i) {
        const Signatory& signatory = entries[i].signatory;
        writeMinuteKey(registry, i, entries[i]);
        registry.WriteString(indexed(kNameName, i), signatory.name);
        registry.WriteInteger(indexed(kRoleName, i), static_cast<int>(signatory.role));
        // Index i may have held another signatory before this rewrite. Without the removal,
        // someone who has not signed would take over that one's date.
        registry.DeleteValue(indexed(kSignedName, i));
        if (signatory.hasSigned()) {
            registry.WriteString(indexed(kSignedName, i), signatory.signedOn.toString(Qt::ISODate));
        }
    }
    dropEntriesFrom(
        registry, int(entries.size()), before,
        {kCompanyName, kBookName, kNumberName, kFirstName, kNameName, kRoleName, kSignedName});
}

}  // namespace

MemberRole memberRoleOf(int stored, MemberRole fallback) {
    // The range is checked before the cast, so a damaged or unknown number becomes the fallback
    // and not an enum value that no case handles.
    return stored >= 0 && stored < kMemberRoleCount ? static_cast<MemberRole>(stored) : fallback;
}

MeetingKind meetingKindOf(int stored, MeetingKind fallback) {
    return stored >= 0 && stored < kMeetingKindCount ? static_cast<MeetingKind>(stored) : fallback;
}

// Decides by role alone, so several members with a matching role must each sign; a meeting of kind
// None requires nobody.
bool mustSign(MeetingKind kind, MemberRole role) {
    switch (kind) {
        case MeetingKind::AssembleiaGeral:
            return role == MemberRole::PresidenteMesa || role == MemberRole::Secretario;
        case MeetingKind::ConselhoAdministracao:
            return role == MemberRole::Administrador;
        case MeetingKind::Gerencia:
            return role == MemberRole::Gerente;
        case MeetingKind::ConselhoFiscal:
            return role == MemberRole::MembroConselhoFiscal;
        case MeetingKind::AssembleiaCondominos:
            return role == MemberRole::AdministradorCondominio;
        case MeetingKind::None:
            break;
    }
    return false;
}

QStringList MinuteSignatures::missing() const {
    QStringList names;
    for (const Signatory& signatory : signatories) {
        // Either way of signing is enough to take a name off the list.
        if (!signatory.hasSigned() && !signatory.hasSignedInPdf()) {
            names << signatory.name;
        }
    }
    return names;
}

QList<Signatory> proposedSignatories(MeetingKind kind, const QList<Member>& members) {
    QList<Signatory> proposed;
    for (const Member& member : members) {
        if (mustSign(kind, member.role)) {
            // Proposed with a null date, that is, as not yet signed, and in the members' order.
            proposed << Signatory{member.name, member.role, QDate()};
        }
    }
    return proposed;
}

QList<Member> readMembers(const QString& company) {
    QList<Member> members;
    Registry registry;
    if (!registry.OpenKey(QLatin1String(kMembrosKey), false)) {
        return members;
    }
    const int count = entryCount(registry, kMemberEntryValues);
    for (int i = 0; i < count; ++i) {
        if (sameCompanyName(registry.ReadString(indexed(kCompanyName, i)), company)) {
            members << Member{registry.ReadString(indexed(kNameName, i)),
                              memberRoleOf(registry.ReadInteger(indexed(kRoleName, i)))};
        }
    }
    registry.CloseKey();
    return members;
}

// The other companies' members keep their places; the company's go after
// them, in the order given.
void saveMembers(const QString& company, const QList<Member>& members) {
    Registry registry;
    registry.BeginUpdate();
    if (members.isEmpty() && !registry.OpenKey(QLatin1String(kMembrosKey), false)) {
        return;
    }
    const int before = openForWriting(registry, kMembrosKey, kMemberEntryValues);
    // Collected in full before anything is written, since the rewrite reuses the same indexes.
    // With A, B, A, C stored and one member given for A, the list becomes B, C, A and entry 3 is
    // dropped.
    QList<std::pair<QString, Member>> kept;
    for (int i = 0; i < before; ++i) {
        const QString of = registry.ReadString(indexed(kCompanyName, i));
        if (!sameCompanyName(of, company)) {
            kept.append({of, Member{registry.ReadString(indexed(kNameName, i)),
                                    memberRoleOf(registry.ReadInteger(indexed(kRoleName, i)))}});
        }
    }
    for (const Member& member : members) {
        // Members with a blank name are skipped, so giving nothing but blank names clears the
        // company's members.
        if (!member.name.trimmed().isEmpty()) {
            kept.append({company, Member{member.name.trimmed(), member.role}});
        }
    }
    for (int i = 0; i < kept.size(); ++i) {
        registry.WriteString(indexed(kCompanyName, i), kept[i].first);
        registry.WriteString(indexed(kNameName, i), kept[i].second.name);
        registry.WriteInteger(indexed(kRoleName, i), static_cast<int>(kept[i].second.role));
    }
    dropEntriesFrom(registry, int(kept.size()), before, {kCompanyName, kNameName, kRoleName});
    registry.CommitUpdate();
    registry.CloseKey();
}

// The map is keyed by the minute's first sheet. A minute found in just one of the two lists still
// gets an entry, with the other part left at its default.
QMap<int, MinuteSignatures> readSignatures(const QString& company, const QString& book,
                                           int bookNumber) {
    QMap<int, MinuteSignatures> found;
    Registry registry;
    const auto ofBook = [&](const MinuteEntry& entry) {
        return sameCompanyName(entry.company, company) && sameBookName(entry.book, book) &&
               entry.bookNumber == bookNumber;
    };
    for (const MinuteEntry& entry :
         readMinuteEntries(registry, kReunioesKey, kMeetingEntryValues)) {
        if (ofBook(entry)) {
            found[entry.first].kind = entry.kind;
        }
    }
    for (const MinuteEntry& entry :
         readMinuteEntries(registry, kSignatariosKey, kSignatoryEntryValues)) {
        if (ofBook(entry)) {
            found[entry.first].signatories << entry.signatory;
        }
    }
    registry.CloseKey();
    return found;
}

void writeSignatures(Registry& registry, const QString& company, const QString& book,
                     int bookNumber, int first, const MinuteSignatures& signatures) {
    // The list without this minute's entries, so that saving again replaces them and does not add
    // duplicates.
    const auto others = [&](const char* key, int perEntry) {
        QList<MinuteEntry> entries = readMinuteEntries(registry, key, perEntry);
        entries.removeIf(
            [&](const MinuteEntry& entry) { return entry.isOf(company, book, bookNumber, first); });
        return entries;
    };
    QList<MinuteEntry> meetings = others(kReunioesKey, kMeetingEntryValues);
    QList<MinuteEntry> signatories = others(kSignatariosKey, kSignatoryEntryValues);
    MinuteEntry entry{company, book, bookNumber, first, signatures.kind, {}};
    // A minute without a kind gets no meeting entry, which also removes the one it had; likewise,
    // an empty list of signatories removes those stored.
    if (signatures.kind != MeetingKind::None) {
        meetings << entry;
    }
    for (const Signatory& signatory : signatures.signatories) {
        entry.signatory = signatory;
        signatories << entry;
    }
    writeMeetings(registry, meetings);
    writeSignatories(registry, signatories);
    // Noted through the same registry, so the event belongs to the same update as the lists it
    // reports.
    noteEvent(registry, signaturesSaved(company, book, bookNumber, first, signatures));
}

void saveSignatures(const QString& company, const QString& book, int bookNumber, int first,
                    const MinuteSignatures& signatures) {
    Registry registry;
    // One update spans both lists and the event, so they are committed together.
    registry.BeginUpdate();
    writeSignatures(registry, company, book, bookNumber, first, signatures);
    registry.CommitUpdate();
    registry.CloseKey();
}

}  // namespace settings
