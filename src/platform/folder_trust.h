// Files that a job takes on another's word (pieces found beside a first piece or named by a list,
// check files, recovery files). In a sticky folder (/tmp) nobody but the folder's owner and root
// can replace our files, but anyone can put files of our set's names beside them; there only the
// files of this user, of root and of the folder's owner are taken. Anywhere else every file is:
// whoever may put one there may replace our pieces as well.
//
// The rule looks at the file itself: the name by lstat (a link is its maker's, and is taken only
// when what it leads to is taken as well), or what was opened by fstat. A file that cannot be
// looked at is not taken.
#pragma once

#include <sys/types.h>

#include <string>

namespace zelto {

class CFolderTrust {
  public:
    // `folder` ends in '/', or is empty for the current one.
    explicit CFolderTrust(const std::string& folder);
    // Whether the file named `path` in that folder may be taken.
    bool Trusted(const std::string& path) const;
    // Whether the file open at `fd` (opened from that folder) may be taken.
    bool TrustedOpen(int fd) const;

  private:
    bool TrustedOwner(uid_t owner) const;

    bool m_sticky = false;
    uid_t m_owner = 0;
};

}  // namespace zelto
