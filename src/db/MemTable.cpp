/*
 * Builds the QObject side of a memory table and destroys it.
 */
#include "db/MemTable.h"

TMemTable::TMemTable(QObject* parent) : QObject(parent) {}
TMemTable::~TMemTable() = default;
