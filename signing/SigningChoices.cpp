/*
 * Stores under one registry key the last level and service chosen, together with the times at
 * which the state's service was asked for stamps. Those times form a sliding window:
 * requestsWithin reads them and drops the old ones, and the functions that count, forecast or
 * refuse requests work from what it returns. Checking the limit records nothing, so a caller
 * checks before asking and reports the requests through recordTimeStamps.
 */
#include "signing/SigningChoices.h"

#include <QUrl>

#include <algorithm>

#include "settings/Registry.h"
#include "settings/SigningModules.h"
#include "signing/SigningException.h"
#include "signing/SigningTexts.h"

namespace signing {

namespace {

constexpr char kLevelName[] = "Nivel";
constexpr char kServiceName[] = "ServicoCarimbo";
// The times (seconds since 1970, UTC) of the state's service's requests
// within its window, separated by commas.
constexpr char kRequestsName[] = "PedidosCarimboEstado";

// Only the host is compared, without regard to case, so another scheme, port or path on that host
// counts against the same limit.
bool isStateService(const QString& service) {
    return QUrl(service.trimmed())
               .host()
               .compare(QUrl(QString::fromLatin1(kStateTimeStampService)).host(),
                        Qt::CaseInsensitive) == 0;
}

// Leaves the key open on the registry passed in; the callers close it.
QList<qint64> requestsWithin(settings::Registry& registry, const QDateTime& now) {
    QList<qint64> times;
    if (!registry.OpenKey(QLatin1String(settings::kAssinaturaKey), false) ||
        !registry.ValueExists(QLatin1String(kRequestsName))) {
        return times;
    }
    const qint64 since = now.toSecsSinceEpoch() - qint64(kStateTimeStampMinutes) * 60;
    for (const QString& part :
         registry.ReadString(QLatin1String(kRequestsName)).split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 time = part.toLongLong(&ok);
        // A part that is not a number is skipped. The window's far edge is outside it: with now at
        // 5000, a request at 3800 is dropped and one at 3801 kept.
        if (ok && time > since) {
            times << time;
        }
    }
    // nextTimeStampFree picks by position and needs the oldest first.
    std::sort(times.begin(), times.end());
    return times;
}

}  // namespace

SigningChoice readSigningChoice() {
    settings::Registry registry;
    SigningChoice choice;
    if (registry.OpenKey(QLatin1String(settings::kAssinaturaKey), false)) {
        const int level = registry.ValueExists(QLatin1String(kLevelName))
                              ? registry.ReadInteger(QLatin1String(kLevelName))
                              : 0;
        // A missing or unknown number falls back to B-B.
        choice.level = level == 3   ? PadesLevel::B_LTA
                       : level == 2 ? PadesLevel::B_LT
                       : level == 1 ? PadesLevel::B_T
                                    : PadesLevel::B_B;
        if (registry.ValueExists(QLatin1String(kServiceName))) {
            const QString service = registry.ReadString(QLatin1String(kServiceName));
            if (!service.isEmpty()) {
                choice.service = service;
            }
        }
    }
    registry.CloseKey();
    return choice;
}

void keepSigningChoice(const SigningChoice& choice) {
    settings::Registry registry;
    registry.BeginUpdate();
    registry.OpenKey(QLatin1String(settings::kAssinaturaKey), true);
    // Written as the enumerator's own value, so the numbers readSigningChoice tests must stay in
    // step with PadesLevel.
    registry.WriteInteger(QLatin1String(kLevelName), int(choice.level));
    registry.WriteString(QLatin1String(kServiceName), choice.service.trimmed());
    registry.CommitUpdate();
    registry.CloseKey();
}

int timeStampsLeft(const QString& service, const QDateTime& now) {
    if (!isStateService(service)) {
        return -1;
    }
    settings::Registry registry;
    const int used = int(requestsWithin(registry, now).size());
    registry.CloseKey();
    // Held at zero because a negative result means no limit: 21 recorded requests would otherwise
    // give -1.
    return std::max(0, kStateTimeStampLimit - used);
}

void recordTimeStamps(const QString& service, int count, const QDateTime& now) {
    if (!isStateService(service) || count <= 0) {
        return;
    }
    settings::Registry registry;
    registry.BeginUpdate();
    // Rewriting from this list also drops the times that have left the window, so the stored text
    // does not keep growing.
    QList<qint64> times = requestsWithin(registry, now);
    for (int k = 0; k < count; ++k) {
        times << now.toSecsSinceEpoch();
    }
    QStringList parts;
    for (const qint64 time : times) {
        parts << QString::number(time);
    }
    registry.OpenKey(QLatin1String(settings::kAssinaturaKey), true);
    registry.WriteString(QLatin1String(kRequestsName), parts.join(QLatin1Char(',')));
    registry.CommitUpdate();
    registry.CloseKey();
}

// Below the limit the answer is now itself. With 22 requests in the window, index 2 decides: once
// it and the two older ones have left, 19 remain and one more fits.
QDateTime nextTimeStampFree(const QDateTime& now) {
    settings::Registry registry;
    const QList<qint64> times = requestsWithin(registry, now);
    registry.CloseKey();
    if (times.size() < kStateTimeStampLimit) {
        return now;
    }
    // The request whose leaving brings the count under the limit.
    const qint64 leaving = times[times.size() - kStateTimeStampLimit];
    return QDateTime::fromSecsSinceEpoch(leaving + qint64(kStateTimeStampMinutes) * 60 + 1,
                                         Qt::UTC);
}

void refusePastTimeStampLimit(const QString& service, int needed, const QDateTime& now) {
    const int left = timeStampsLeft(service, now);
    // The -1 of a service without a limit passes here; 18 recorded requests leave 2, so needing 3
    // is refused.
    if (left >= 0 && left < needed) {
        throw ESigning(
            QString::fromUtf8(texts::kTimeStampLimit)
                .arg(kStateTimeStampLimit)
                .arg(kStateTimeStampMinutes)
                .arg(kStateTimeStampLimit - left)
                .arg(needed)
                .arg(nextTimeStampFree(now).toLocalTime().toString(QStringLiteral("HH:mm")))
                .toStdString());
    }
}

}  // namespace signing
