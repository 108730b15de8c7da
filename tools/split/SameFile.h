#pragma once
// Whether two paths name one file: the same device and inode when both exist (hard links, symbolic
// links), or the same canonical path otherwise (relative paths, "..", links in the folders).
#include <string>

bool SameFile(const std::string& first, const std::string& second);
