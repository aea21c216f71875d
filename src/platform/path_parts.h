// Cutting a path into drive, directory, base name and extension.
#pragma once

#include <string>
#include <string_view>

namespace zelto {

struct PathParts {
    std::string drive;      // always empty on this system: paths have no drive letters
    std::string directory;  // up to and including the last '/', or empty
    std::string name;       // the file name without its extension
    std::string extension;  // from the last '.' of the file name, dot included, or empty
};

// The POSIX form of the path-cutting rule. Paths are UTF-8, where '/' and '.' never occur
// inside a multi-byte character, so a plain byte scan is exact.
PathParts SplitPath(std::string_view path);

}  // namespace zelto
