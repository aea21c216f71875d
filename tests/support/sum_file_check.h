// What the checksum file reader promises: every line it takes names, as a file, what
// `sha256sum -c` checks, with the same verdict, so nothing the restore believes checked is read
// otherwise by the standard tool. The fuzz target checks it on random files, and the split tests
// on the corpus the fuzzer kept.
#pragma once

#include <string>
#include <string_view>

namespace zelto::testing {

// Reads `text` with the reader (in two parts, cut where the text says), makes each bare name it
// takes a file holding "x" in a fresh folder under `scratch`, and runs the system's sha256sum -c
// on the text there. Empty when every line taken is one sha256sum reports for that file, OK
// exactly when the digest is that of "x"; otherwise what broke.
std::string CheckSumFileAgainstSha256sum(const std::string& scratch, std::string_view text);

}  // namespace zelto::testing
