#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "signing/TokenSession.h"

// What "Assinar" remembers between signatures: the level chosen and the
// time-stamping service; and how many time stamps the Portuguese state's
// service still gives this desk before it would block it.
namespace signing {

// The state's time-stamping service, offered first. It blocks an address
// for 24 hours once it has been asked 20 times within 20 minutes.
inline constexpr char kStateTimeStampService[] = "http://ts.cartaodecidadao.pt/tsa/server";
inline constexpr int kStateTimeStampLimit = 20;
inline constexpr int kStateTimeStampMinutes = 20;

struct SigningChoice {
    PadesLevel level = PadesLevel::B_B;
    QString service = QString::fromLatin1(kStateTimeStampService);
};

// The choice last kept (B-B and the state's service at first).
SigningChoice readSigningChoice();
void keepSigningChoice(const SigningChoice& choice);

// How many time stamps service may still be asked for at now before it
// would block this desk: for the state's service, its limit less the
// requests recorded in its window; for any other, no limit (-1).
int timeStampsLeft(const QString& service, const QDateTime& now);
// count requests of service made at now, recorded for timeStampsLeft.
void recordTimeStamps(const QString& service, int count, const QDateTime& now);
// Raises ESigning, saying how many were asked and when one more may be,
// when asking service for needed time stamps at now would pass its limit.
void refusePastTimeStampLimit(const QString& service, int needed, const QDateTime& now);
// When the oldest request recorded of the state's service leaves its
// window: when one more may be asked.
QDateTime nextTimeStampFree(const QDateTime& now);

}  // namespace signing
