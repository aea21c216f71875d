/*
 * Normalises a folder text: " /a " becomes "/a/", and "/a/" stays as it is.
 */
#include "settings/folder_path.h"

#include "platform/blanks.h"

namespace zelto {

std::string TidyFolder(std::string folder) {
    folder = std::string(TrimBlanks(folder));
    // back() needs a character, and adding a slash to nothing would name the root.
    if (folder.empty()) {
        return folder;
    }
    if (folder.back() != '/') {
        folder.push_back('/');
    }
    return folder;
}

}  // namespace zelto
