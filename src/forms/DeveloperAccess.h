#pragma once
// The developer unlock code and the one gate in front of the developer console. The code is kept in
// the INI (section "CONFIG", key "DeveloperUnlockCode") only as a salted hash; "clarigos-cli
// unlock-code" sets it. With no code set, no answer opens the console outside debug mode.
#include <QString>

// Stores the code's salted hash; an empty code clears the setting. False, with the reason, when the INI
// cannot be written.
bool SetDeveloperUnlockCode(const QString& code, QString& errorText);
bool DeveloperUnlockCodeSet();
// True when a code is set and code equals it exactly (letter case counts); an empty code never matches.
bool CheckDeveloperUnlockCode(const QString& code);

// The gate: in debug mode it opens at once; otherwise the person is asked for the code ("Insert
// password" / "Insert code:") and it opens only on the right one. A cancelled prompt or a wrong code is
// ignored silently.
bool DeveloperAccessGranted();
