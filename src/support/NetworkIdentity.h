#pragma once
// The computer's identity as recorded with each activity record: its IP address and adapter address.
#include <QString>

inline constexpr const char* kPCIPErrorText = "Error al obtener la IP de la PC";

// The host's IPv4 address in dotted form, preferring one that is not loopback (Debian maps the host name
// to 127.0.1.1); kPCIPErrorText when there is none.
QString GetPCIP();
// The first adapter address that is not all zeros, as six upper-case hex pairs joined by "-"; empty
// when no adapter has one.
QString GetMACAddress();
