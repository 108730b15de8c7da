#pragma once
// "<type name>: <message>" of an exception, as the updater's messages quote faults.
#include <QString>
#include <exception>

QString ExceptionText(const std::exception& e);
