// A recovery job that cannot go on for a reason in the data (not a file error): the message is
// the whole report, in Japanese.
#pragma once

#include <stdexcept>
#include <string>

namespace zelto::recovery {

class RecoveryError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace zelto::recovery
