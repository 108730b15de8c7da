/*
 * Runs a table of cases through the command-line switch lookup. FindCmdSwitch and HasCmdSwitch
 * must agree on presence, and the value must be what follows '='.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "support/CmdSwitch.h"

TEST(CmdSwitch, MatchingRules) {
  struct Case {
    QStringList params;
    const char* name;
    bool found;
    const char* value;
  } cases[] = {
      {{QStringLiteral("-DEBUG"), QStringLiteral("x")}, "debug", true, ""},
      {{QStringLiteral("debug=1")}, "debug", true, "1"},
      {{QStringLiteral("debugger")}, "debug", false, ""},
      {{QStringLiteral("/Debug")}, "debug", true, ""},
      {{QStringLiteral("\\debug=sí")}, "debug", true, "sí"},
      {{QStringLiteral("--debug")}, "debug", false, ""},
      {{QStringLiteral("x"), QStringLiteral("-MP4BOXEXEPATH=C:\\Tools\\mp4box.exe"),
        QStringLiteral("mp4boxexepath=otro")},
       "MP4BOXEXEPATH",
       true,
       "C:\\Tools\\mp4box.exe"},
      {{QStringLiteral("home=")}, "home", true, ""},
      {{}, "debug", false, ""},
  };
  for (const Case& c : cases) {
    SetCmdParameters(c.params);
    QString value = QStringLiteral("sin tocar");
    EXPECT_EQ(FindCmdSwitch(QString::fromUtf8(c.name), value), c.found) << c.params.join(u' ').toStdString();
    EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.params.join(u' ').toStdString();
    EXPECT_EQ(HasCmdSwitch(QString::fromUtf8(c.name)), c.found);
  }
  // The parameters are process-wide, so they are reset to keep later tests unaffected.
  SetCmdParameters({});
}
