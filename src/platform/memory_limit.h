// The C library's memory under a limit of address space (ulimit -v).
#pragma once

namespace zelto {

// Under a finite RLIMIT_AS, keeps malloc to one arena. glibc gives threads that meet in malloc
// arenas of their own, each reserving 64 MiB of address space, so how much a job may use would
// depend on how its threads happened to meet: a split that fits the limit on a quiet machine
// would fail for want of memory on a busy one. Without a limit nothing changes.
void FitMallocToTheAddressLimit();

}  // namespace zelto
