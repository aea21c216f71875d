/*
 * Splits a path and takes its file's size by name, without opening it.
 */
#include "platform/file_record.h"

#include "platform/file.h"
#include "platform/path_parts.h"

namespace zelto {

void CFileRecord::SetPath(const std::string& path) {
    m_path = path;
    PathParts parts = SplitPath(path);
    m_drive = std::move(parts.drive);
    m_dir = std::move(parts.directory);
    m_name = std::move(parts.name);
    m_ext = std::move(parts.extension);
    std::int64_t size = FileSize(path);
    // FileSize gives -1 on failure; 0 is a real size.
    if (size >= 0) {
        m_size = size;
    }
}

}  // namespace zelto
