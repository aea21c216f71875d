// Volumes of archivers that split on their own terms: joining their bytes would not give the
// archive back, so they are recognised by their signature and left to their own tools.
#pragma once

#include <string>
#include <string_view>

namespace zelto {

enum class ForeignVolume { None, Rar, SplitZip };

// What the first bytes of a file tell: a RAR archive that is one volume of several (the main
// header's volume flag, RAR 1.5 to 4 and RAR 5), or the first segment of a split ZIP archive
// (the spanning signature PK 07 08). A RAR archive that is whole is no volume: a plain split
// of it joins as any other file.
ForeignVolume VolumeFromSignature(std::string_view head);

// The same for a file on disk, with a look at its name: any RAR archive given to the restore
// whose name is no piece's (NAME.part1.rar), and NAME.zip beside NAME.z01, the last segment
// of a split ZIP archive.
ForeignVolume ForeignVolumeOf(const std::string& path, bool namedLikeAPiece);

}  // namespace zelto
