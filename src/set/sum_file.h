// The checksum file (NAME.sha256) beside the pieces, in the format of coreutils' sha256sum, so
// that a set can be checked with standard tools:
//
//   <64 lower-case hex digits><two spaces><bare name>\n     one line per piece, in order,
//   ...                                                    then one for the whole input
//
// UTF-8, LF line ends.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sha256.h"

namespace zelto {

inline constexpr const char* kSumFileExtension = ".sha256";

// One line of the file, its LF included. The name "-" is written "./-": sha256sum -c would
// read "-" as its standard input.
std::string SumFileLine(const Sha256Digest& digest, std::string_view name);

// Reads a checksum file's lines as `sha256sum -c` reads them, from bytes handed over in pieces
// of any size, in memory bounded by one line. Each line that sha256sum takes for a file's
// checksum, and that names the same file for us, is handed to `onLine` with the name as it
// names the file in the folder (escapes undone, one leading "./" dropped). Taken: its two
// formats, the plain one with the text or binary mark or a single space (the reversed form,
// decided by the first line as sha256sum does) and the tagged one (`--tag`), leading blanks and
// tabs, CR LF, the backslash escapes. Not taken, so that nothing we believe checked is read
// otherwise by sha256sum: "-" (its standard input), a line with a NUL byte, and a line longer
// than kMaxSumLine.
class SumFileParser {
  public:
    using OnLine = std::function<void(std::string_view name, const Sha256Digest& digest)>;

    explicit SumFileParser(OnLine onLine) : m_onLine(std::move(onLine)) {}

    void Feed(std::string_view bytes);
    // The last line, when the text does not end with a line end.
    void End();

  private:
    void Line(std::string_view line);

    OnLine m_onLine;
    std::string m_line;
    bool m_tooLong = false;
    // Whether the plain lines are sha256sum's own form or the reversed one: the first plain
    // line read decides, as in sha256sum.
    enum class PlainForm { Undecided, Marked, Reversed } m_form = PlainForm::Undecided;
};

// Far longer than any line naming a file (a name is at most 255 bytes, 510 when escaped); a
// longer line is skipped whole, never cut and read as another name.
inline constexpr std::size_t kMaxSumLine = std::size_t{64} * 1024;

// What a checksum file says of the names a set needs, and of nothing else: memory stays bounded
// by the list (a name is kept as its own SHA-256, 32 bytes, however long it is), whatever the
// size of the file. A name given twice with two different digests has none: no content can
// match it.
class SumFileDigests {
  public:
    // Every name to be looked up, before the file is read.
    void Want(std::string_view name);
    // Ready for Take and Find after the last Want.
    void Seal();
    // A line of the file; ignored unless its name is wanted.
    void Take(std::string_view name, const Sha256Digest& digest);
    // nullptr when no line names it; else its digest, nullopt when the lines disagree.
    const std::optional<Sha256Digest>* Find(std::string_view name) const;
    bool Names(std::string_view name) const { return Find(name) != nullptr; }

  private:
    struct Entry {
        Sha256Digest key;  // the name's SHA-256
        bool named = false;
        std::optional<Sha256Digest> digest;
        bool operator<(const Entry& other) const { return key < other.key; }
    };
    Entry* Lookup(std::string_view name) const;

    mutable std::vector<Entry> m_entries;
    mutable Sha256 m_keyHash;
};

// A name of a line that starts with a backslash: sha256sum (and md5sum) write a name holding a
// backslash or a line end so, with these and a carriage return escaped. nullopt for an escape
// they never write.
std::optional<std::string> UnescapeSumFileName(std::string_view name);

enum class SumFileStatus { Missing, Unreadable, Read };

// Reads the checksum file at `path` into `digests` (sealed here): Missing when there is no file
// of that name (or the name is too long to be one), Unreadable when something of that name is
// there but cannot be read as a regular file (a symbolic link, even a dangling one, a folder, a
// FIFO, no permission, a read error). Never reads past the size the file had when opened.
SumFileStatus ReadSumFile(const std::string& path, SumFileDigests& digests);

}  // namespace zelto
