#include "split/sh_joiner.h"

namespace zelto {

std::string ShJoinerScript(const ShJoinerSet& set) {
    (void)set;
    return "#!/bin/sh\nexit 1\n";
}

}  // namespace zelto
