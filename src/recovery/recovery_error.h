// A recovery job that cannot go on for a reason in the data (not a file error): the failure is
// the whole report, its sentence in the program's language and the file it is about, if any.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/failure.h"

namespace zelto::recovery {

class RecoveryError : public std::runtime_error {
  public:
    explicit RecoveryError(const std::string& what) : RecoveryError(Failure{.what = what}) {}
    explicit RecoveryError(Failure failure)
        : std::runtime_error(failure.what), m_failure(std::move(failure)) {}

    const Failure& GetFailure() const { return m_failure; }

  private:
    Failure m_failure;
};

}  // namespace zelto::recovery
