// Tidying a folder value before it is stored.
#pragma once

#include <string>

namespace zelto {

// Blanks (space, \t \n \v \f \r) trimmed at both ends; an empty text stays empty; otherwise one
// '/' appended unless it already ends in one, so that the jobs take the value as a folder and
// not its last component as a file name. (In UTF-8 no byte of a longer character is '/'.)
std::string TidyFolder(std::string folder);

}  // namespace zelto
