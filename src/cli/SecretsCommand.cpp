// "db-password" stores the booth/shared database password in the system keyring; "revert-code" and
// "unlock-code" store the database-version revert code and the developer unlock code as salted hashes.
// All read the secret from standard input, so it never shows in the process list or the shell history.
#include <QTextStream>

#include "cli/CliCommand.h"
#include "db/DBSettings.h"
#include "db/VersionGuard.h"
#include "forms/DeveloperAccess.h"

namespace {
// Reads one line only, so a secret cannot contain a line break. An empty line, or input that is
// already closed, is refused as a usage error before anything is stored.
QString ReadSecret() {
  QTextStream in(stdin);
  const QString secret = in.readLine();
  if (secret.isEmpty())
    throw TCliUsageError(QStringLiteral("Escriba el valor en la entrada estándar (una línea)."));
  return secret;
}

// The user comes from --user, else from the configured database user name. When both are empty the
// command stops before it reads the secret.
int DbPassword(const QStringList& args) {
  const TCliArgs a(args, {QStringLiteral("user")});
  if (!a.Positionals().isEmpty())
    throw TCliUsageError(QStringLiteral("db-password no lleva argumentos sueltos."));
  const QString user = a.Value(QStringLiteral("user"), DBUserName());
  if (user.isEmpty())
    throw TCliUsageError(
        QStringLiteral("Indique el usuario con --user o en la sección [MYSQL] Usuario del INI."));
  QString error;
  // A keyring failure is printed on stderr with its reason and ends with the failure exit code
  // rather than as a usage error.
  if (!StoreDBPassword(user, ReadSecret(), error)) {
    CliErr(QStringLiteral("No se pudo guardar la contraseña en el llavero del sistema. %1").arg(error));
    return kExitFailure;
  }
  return kExitOk;
}

int RevertCode(const QStringList& args) {
  const TCliArgs a(args, {});
  if (!a.Positionals().isEmpty()) throw TCliUsageError(QStringLiteral("revert-code no lleva argumentos."));
  QString error;
  // The secret goes straight to SetRevertCode; if it fails, the reason it gives is printed and the
  // exit code is failure.
  if (!SetRevertCode(ReadSecret(), error)) {
    CliErr(QStringLiteral("No se pudo guardar el código en el INI: %1").arg(error));
    return kExitFailure;
  }
  return kExitOk;
}

int UnlockCode(const QStringList& args) {
  const TCliArgs a(args, {});
  if (!a.Positionals().isEmpty()) throw TCliUsageError(QStringLiteral("unlock-code no lleva argumentos."));
  QString error;
  // Same flow as revert-code, but for the developer unlock code.
  if (!SetDeveloperUnlockCode(ReadSecret(), error)) {
    CliErr(QStringLiteral("No se pudo guardar el código en el INI: %1").arg(error));
    return kExitFailure;
  }
  return kExitOk;
}

const TCliCommandRegistration dbPassword(
    QStringLiteral("db-password"),
    QStringLiteral("db-password [--user USUARIO]   (contraseña por la entrada estándar)"), DbPassword);
const TCliCommandRegistration revertCode(
    QStringLiteral("revert-code"),
    QStringLiteral("revert-code   (código de reversión por la entrada estándar)"), RevertCode);
const TCliCommandRegistration unlockCode(
    QStringLiteral("unlock-code"),
    QStringLiteral(
        "unlock-code   (código de acceso a las herramientas de desarrollo por la entrada estándar)"),
    UnlockCode);
}  // namespace
