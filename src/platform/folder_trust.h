// Files that a job takes on another's word (recovery files, other tools' check files). In a
// sticky folder (/tmp) nobody but the folder's owner and root can replace our files, but anyone
// can put files of our set's names beside them; there only the files of this user, of root and
// of the folder's owner are taken. Anywhere else every file is: whoever may put one there may
// replace our pieces as well.
#pragma once

#include <sys/types.h>

#include <string>

namespace zelto {

class CFolderTrust {
  public:
    // `folder` ends in '/', or is empty for the current one.
    explicit CFolderTrust(const std::string& folder);
    // Whether the file at `path` in that folder (its target, for a link) may be taken.
    bool Trusted(const std::string& path) const;

  private:
    bool m_sticky = false;
    uid_t m_owner = 0;
};

}  // namespace zelto
