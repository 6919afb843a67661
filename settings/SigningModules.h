#pragma once

#include <QString>
#include <QStringList>

namespace settings {

// The PKCS#11 modules the user added by their path, to sign with the cards
// and tokens they reach, besides those the program finds installed.
inline constexpr char kAssinaturaKey[] = "\\Software\\KELMARO Lda\\ORV\\Assinatura";

// In the order added; a path added twice is kept once.
QStringList readSigningModules();
void addSigningModule(const QString& path);

}  // namespace settings
