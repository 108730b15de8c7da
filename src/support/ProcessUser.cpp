#include "support/ProcessUser.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>
#endif

QString GetProcessUserName() {
#ifdef Q_OS_WIN
  wchar_t name[257] = {};
  DWORD size = 257;
  if (GetUserNameW(name, &size)) return QString::fromWCharArray(name);
  return qEnvironmentVariable("USERNAME");
#else
  // The account itself, not an environment variable a caller may have set to anything.
  passwd account{};
  passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(geteuid(), &account, buffer, sizeof buffer, &found) == 0 && found)
    return QString::fromLocal8Bit(found->pw_name);
  return qEnvironmentVariable("USER");
#endif
}
