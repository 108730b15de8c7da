#pragma once
// Secret codes kept only as "salt$hash": a random salt and the SHA-256 of salt + code, both in hex.
#include <QString>

// A new salted hash of code (a fresh random salt each time).
QString SaltedHash(const QString& code);
// True when code hashes to stored with stored's salt; false for an empty or malformed stored value.
bool MatchesSaltedHash(const QString& stored, const QString& code);
