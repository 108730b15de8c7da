#pragma once
// The rows of an open query copied into a new memory table, one field per result column (by name), so
// that the developer grids can show, filter and edit them. The query is left on its first row.
#include <memory>

class TMemTable;
class TMVKZQuery;

std::unique_ptr<TMemTable> CopyQueryResult(TMVKZQuery& query);
