// The files handed out at the same time lie in different folders where the
// window of files due next allows it.
#include "run/folder_spread.h"

#include <gtest/gtest.h>

namespace sieveworks::test {
namespace {

TEST(FolderSpread, TakesTheEarliestFileOfTheEarliestIdleFolder) {
    // Both limits lie far above the six files added, so only busy and idle folders decide the
    // order.
    FolderSpread<std::string> spread(8, 100);
    for (const char* path : {"/a/1", "/a/2", "/a/3", "/b/1", "/b/2", "/c/1"})
        spread.add(folderOf(path), path);
    EXPECT_EQ(spread.take(), "/a/1");
    EXPECT_EQ(spread.take(), "/b/1");
    EXPECT_EQ(spread.take(), "/c/1");
    EXPECT_EQ(spread.take(), "/a/2") << "every folder busy: the earliest file";
    // Only b becomes idle, so its second file goes ahead of "/a/3", which was added earlier.
    spread.finished("/b");
    EXPECT_EQ(spread.take(), "/b/2") << "b is idle again";
    EXPECT_EQ(spread.take(), "/a/3");
    EXPECT_TRUE(spread.empty());
}

TEST(FolderSpread, TheWindowIsFullAtItsFoldersOrItsFiles) {
    FolderSpread<int> byFolders(2, 100);
    byFolders.add("/a", 1);
    // A second file of a known folder takes no new place among the two folders.
    byFolders.add("/a", 2);
    EXPECT_FALSE(byFolders.full());
    byFolders.add("/b", 3);
    EXPECT_TRUE(byFolders.full());

    // All three files share one folder, so only the file limit can fill this window.
    FolderSpread<int> byFiles(8, 3);
    for (int i = 0; i < 3; ++i) byFiles.add("/a", i);
    EXPECT_TRUE(byFiles.full());
    (void)byFiles.take();
    EXPECT_FALSE(byFiles.full());
}

TEST(FolderSpread, TheFolderOfAPathIsWhatComesBeforeItsLastSlash) {
    EXPECT_EQ(folderOf("/a/b/c.txt"), "/a/b");
    // A bare name and a file in the root both give the empty folder.
    EXPECT_EQ(folderOf("c.txt"), "");
    EXPECT_EQ(folderOf("/c.txt"), "");
}

}  // namespace
}  // namespace sieveworks::test
