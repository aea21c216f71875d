// The three standard descriptors at the start of a program.
#pragma once

namespace zelto {

// Puts /dev/null on each of the descriptors 0, 1 and 2 that is closed. Called first in main,
// before anything opens a file: a program started with a closed standard descriptor would
// otherwise get it back for its first data file, and its messages (or the terminal's answers)
// would be written into, or read from, that file. Each is opened the other way round, so that
// reading or writing it still fails with EBADF, as on the closed descriptor. False only when
// /dev/null cannot be opened; the program then must not go on.
bool GuardStandardDescriptors();

}  // namespace zelto
