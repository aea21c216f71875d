/*
 * Runs SplitPath over a table of paths and compares each part it returns. The directory keeps its
 * final slash and the extension its dot, so in every row directory, name and extension joined give
 * the path back: "/w/", "ARCHIVE.TAR" and ".GZ".
 */
#include <gtest/gtest.h>

#include "platform/path_parts.h"

namespace zelto {
namespace {

TEST(SplitPathTest, CutsAtTheLastSlashAndTheLastDotAfterIt) {
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
        const char* extension;
    } cases[] = {
        {"", "", "", ""},
        {"/w/REPORT.DOC", "/w/", "REPORT", ".DOC"},
        {"/w/ARCHIVE.TAR.GZ", "/w/", "ARCHIVE.TAR", ".GZ"},
        {"README", "", "README", ""},
        {"/w/README", "/w/", "README", ""},
        {"/w/.bashrc", "/w/", "", ".bashrc"},
        {"dir/", "dir/", "", ""},
        {"/", "/", "", ""},
        {"/out/", "/out/", "", ""},
        {"a.b/c", "a.b/", "c", ""},  // a dot in a folder name is no extension
        {"/w/name.", "/w/", "name", "."},
        {"rel/sub/x.y", "rel/sub/", "x", ".y"},
        {"C:REPORT.DOC", "", "C:REPORT", ".DOC"},  // no drive letters here
        {"back\\slash.txt", "", "back\\slash", ".txt"},
        {"/w/予定ソ/表ソ.文書", "/w/予定ソ/", "表ソ", ".文書"},
        {"/w/REPORT.DOCREPORT", "/w/", "REPORT", ".DOCREPORT"},
    };
    for (const Case& c : cases) {
        PathParts parts = SplitPath(c.path);
        // The table has no drive column because each row expects an empty drive; even
        // "C:REPORT.DOC" keeps its "C:" in the name.
        EXPECT_EQ(parts.drive, "") << c.path;
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
    }
}

}  // namespace
}  // namespace zelto
