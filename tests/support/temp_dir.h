// A fresh folder per test, removed with everything in it at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelto::testing {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, ending in '/'.
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + name; }

  private:
    std::string m_path;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// Deterministic, non-repeating bytes, so that a misplaced chunk shows.
std::string PatternBytes(std::size_t size, std::uint32_t seed = 1);
bool FileExists(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> ListDir(const std::string& path);

}  // namespace zelto::testing
