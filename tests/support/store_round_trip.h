// What the option store promises whatever the file held before: a save of one key succeeds,
// every value saved reads back exactly as saved, and the other key reads as it did. The fuzz
// target checks it on random files, and the settings tests on the corpus the fuzzer kept.
#pragma once

#include <string>
#include <string_view>

namespace zelto::testing {

// Writes `bytes` as the store `path`, saves over it and reads back. Empty when the promise
// holds; otherwise what broke.
std::string CheckStoreRoundTrip(const std::string& path, std::string_view bytes);

}  // namespace zelto::testing
