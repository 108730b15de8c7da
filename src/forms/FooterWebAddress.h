#pragma once
// The web address that printed listings show in the left part of their page footer: the INI setting
// [CONFIG] DireccionWeb, empty (nothing shown) by default.
#include <QString>

QString FooterWebAddress();
