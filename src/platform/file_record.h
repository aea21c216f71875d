// One file path, cut into its parts, with the file's size as it was when the path was set.
#pragma once

#include <cstdint>
#include <string>

namespace zelto {

class CFileRecord {
  public:
    CFileRecord() = default;
    explicit CFileRecord(const std::string& path) { SetPath(path); }

    // Stores the path as given, cuts it into parts and reads the file's size. A path that names
    // no file is not an error: the size then stays as it was (0 for a new record).
    void SetPath(const std::string& path);

    std::string GetPath() const { return m_path; }
    std::string GetDrive() const { return m_drive; }
    std::string GetDir() const { return m_dir; }
    std::string GetName() const { return m_name; }
    std::string GetExt() const { return m_ext; }
    // Bytes, 64-bit so that inputs of 2 GiB and more are measured right.
    std::int64_t GetSize() const { return m_size; }

  private:
    std::string m_path;
    std::string m_drive;
    std::string m_dir;
    std::string m_name;
    std::string m_ext;
    std::int64_t m_size = 0;
};

}  // namespace zelto
