// The properties every recovery set the PAR2 reader accepts must have, whatever the file held:
// shared by the fuzz target and the replay of its corpus in the unit tests.
#pragma once

#include <string>

namespace zelto::testing {

// Reads the PAR2 file at `path`; an empty string when the reader refused it or what it accepted
// keeps every property, else what was wrong.
std::string CheckPar2Read(const std::string& path);

}  // namespace zelto::testing
