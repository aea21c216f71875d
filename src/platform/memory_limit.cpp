/*
 * Caps malloc's arenas only when the soft address-space limit reads as finite; a failed query
 * changes nothing.
 */
#include "platform/memory_limit.h"

#include <malloc.h>
#include <sys/resource.h>

namespace zelto {

void FitMallocToTheAddressLimit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        ::mallopt(M_ARENA_MAX, 1);
    }
}

}  // namespace zelto
