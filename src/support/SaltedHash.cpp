/*
 * Stores a secret code as a random 64-bit salt in lowercase hex, a '$', and the hex SHA-256 of
 * salt followed by code in UTF-8. Checking splits at the first '$' and rehashes.
 */
#include "support/SaltedHash.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {
QString HashCode(const QString& salt, const QString& code) {
  return QString::fromLatin1(
      QCryptographicHash::hash((salt + code).toUtf8(), QCryptographicHash::Sha256).toHex());
}
}  // namespace

QString SaltedHash(const QString& code) {
  const QString salt = QString::number(QRandomGenerator::system()->generate64(), 16);
  return salt + u'$' + HashCode(salt, code);
}

bool MatchesSaltedHash(const QString& stored, const QString& code) {
  const qsizetype sep = stored.indexOf(u'$');
  // sep > 0 rejects both a missing '$' and an empty salt.
  return sep > 0 && HashCode(stored.left(sep), code) == stored.mid(sep + 1);
}
