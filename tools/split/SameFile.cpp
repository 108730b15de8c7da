/*
 * Compares by device and inode, and falls back to comparing weakly canonical absolute paths when
 * that fails.
 */
#include "SameFile.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
fs::path Canonical(const std::string& path, std::error_code& error) {
  const fs::path absolute = fs::absolute(path, error);
  if (error) return {};
  return fs::weakly_canonical(absolute, error);
}
}  // namespace

bool SameFile(const std::string& first, const std::string& second) {
  std::error_code error;
  // equivalent reports an error when a path does not exist; the error is ignored and the paths are
  // compared instead.
  if (fs::equivalent(first, second, error)) return true;
  std::error_code firstError;
  std::error_code secondError;
  const fs::path firstPath = Canonical(first, firstError);
  const fs::path secondPath = Canonical(second, secondError);
  return !firstError && !secondError && firstPath == secondPath;
}
