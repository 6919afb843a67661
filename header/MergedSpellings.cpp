/*
 * Takes the merged spellings from the register and shows them in one information box, a line for
 * each company. Taking and wording are separate, so the text can be built without a register.
 * Errors of the store or the office end the telling quietly.
 */
#include "header/MergedSpellings.h"

#include <QStringList>

#include "frame/ExceptionHandler.h"
#include "header/HeaderTexts.h"
#include "office/OfficeException.h"
#include "office/SharedData.h"
#include "settings/RegistryException.h"

namespace header {

QString mergedSpellingsText(const QList<settings::MergedSpellings>& merges) {
    if (merges.isEmpty()) {
        return {};
    }
    QStringList lines;
    for (const settings::MergedSpellings& merge : merges) {
        // Both texts go in with one arg() call, so a "%1" inside a company's name is not replaced
        // in turn.
        lines << QString::fromUtf8(texts::kMergedSpelling)
                     .arg(merge.kept, merge.merged.join(QString::fromUtf8(texts::kNamesJoined)));
    }
    return QString::fromUtf8(texts::kMergedSpellings).arg(lines.join(QLatin1Char('\n')));
}

void tellMergedSpellings() {
    QList<settings::MergedSpellings> merges;
    try {
        merges = office::theRegister().takeMergedSpellings();
    } catch (const settings::ERegistryException&) {
        return;
    } catch (const office::EOffice&) {
        return;
    }
    if (!merges.isEmpty()) {
        frame::showInformation(mergedSpellingsText(merges));
    }
}

}  // namespace header
