/*
 * Two lines are skipped and the third becomes the count; Next then reads one line per call up to
 * that count.
 */
#include "restore/listed_pieces.h"

#include "platform/numbers.h"

namespace zelto {

bool CListedPieces::Open(const std::string& listPath) {
    m_count = 0;
    m_read = 0;
    m_ended = false;
    if (!m_file.Open(listPath, CFile::modeRead | CFile::noFollow)) {
        return false;
    }
    std::string line;
    m_file.ReadString(line);  // the magic line
    m_file.ReadString(line);  // the file to rebuild
    m_file.ReadString(line);
    m_count = Atoi(line);
    return true;
}

bool CListedPieces::Next(std::string& line) {
    if (m_read >= m_count || m_ended) {
        line.clear();
        return false;
    }
    ++m_read;
    // Count 5 with 2 names: the third call returns true, the fourth stops at m_ended.
    m_ended = !m_file.ReadString(line);
    return true;
}

}  // namespace zelto
