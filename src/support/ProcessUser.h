#pragma once
// The login name of the account the program runs under (activity rows name it when no user is given).
#include <QString>

// Empty when the system cannot tell.
QString GetProcessUserName();
