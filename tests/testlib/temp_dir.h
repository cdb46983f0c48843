#pragma once

#include <filesystem>
#include <string>

namespace skelmar::testlib {

// A fresh directory under the system's temporary directory, removed with everything in it
// when the holder goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::filesystem::path& rest) const { return path_ / rest; }

 private:
  std::filesystem::path path_;
};

// Reads a whole file; an empty text when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Writes a whole file, replacing it.
void writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace skelmar::testlib
