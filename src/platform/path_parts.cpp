/*
 * Cuts a path after its last slash, then cuts the remaining file name at its last dot.
 */
#include "platform/path_parts.h"

namespace zelto {

PathParts SplitPath(std::string_view path) {
    PathParts parts;
    std::size_t slash = path.rfind('/');
    std::size_t fileStart = slash == std::string_view::npos ? 0 : slash + 1;
    parts.directory = std::string(path.substr(0, fileStart));
    std::string_view file = path.substr(fileStart);
    // Only the file name is searched: a.b/c has no extension, and .profile is all extension.
    std::size_t dot = file.rfind('.');
    if (dot == std::string_view::npos) {
        parts.name = std::string(file);
    } else {
        parts.name = std::string(file.substr(0, dot));
        parts.extension = std::string(file.substr(dot));
    }
    return parts;
}

}  // namespace zelto
