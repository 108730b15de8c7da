#pragma once
// Settings of the MySQL connections: the connect time-out and the database user name come from the INI
// (section "MYSQL"); the password only from the environment or the system keyring, never the INI or a log.
// CLARIGOS_DB_USER and CLARIGOS_DB_PASSWORD override both, for headless runs.
#include <QString>

inline constexpr int kDefaultConnectTimeoutSeconds = 3;

int DBConnectTimeoutSeconds();  // INI "MYSQL"/"TimeoutConexion", at least 1
QString DBUserName();           // CLARIGOS_DB_USER, else INI "MYSQL"/"Usuario"
QString DBPassword();           // CLARIGOS_DB_PASSWORD, else the keyring entry of DBUserName()

// Stores the password of a user in the system keyring; false on failure, with a Spanish text that says
// why and how to do without a keyring (the environment variables).
bool StoreDBPassword(const QString& user, const QString& password, QString& errorText);
