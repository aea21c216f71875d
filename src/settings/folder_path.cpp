#include "settings/folder_path.h"

namespace zelto {

std::string TidyFolder(std::string folder) {
    constexpr const char* blanks = " \t\n\v\f\r";
    const std::size_t first = folder.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return {};
    }
    folder = folder.substr(first, folder.find_last_not_of(blanks) - first + 1);
    if (folder.back() != '/') {
        folder.push_back('/');
    }
    return folder;
}

}  // namespace zelto
