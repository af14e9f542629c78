// What an output takes from its original besides the text: exactly its ACL
// (none when it has none), and a word when other hard links keep the old
// text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "filters/case_filters.h"
#include "tests/run/fake_window.h"
#include "tests/run/temp_dir.h"

namespace sieveworks::test {
namespace {

std::unique_ptr<TFilter> upper() { return std::make_unique<TConvertToUpperCase>(nullptr); }

// The file's access ACL as the system stores it; none when it has none.
std::optional<std::string> accessAcl(const std::string& path) {
    char value[1024];
    const ssize_t n = ::getxattr(path.c_str(), "system.posix_acl_access", value, sizeof value);
    if (n < 0) return std::nullopt;
    return std::string(value, static_cast<std::size_t>(n));
}

bool setfacl(const std::string& arguments) {
    return std::system(("setfacl " + arguments + " 2>/dev/null").c_str()) == 0;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(Metadata, TheOutputHasExactlyTheOriginalsAcl) {
    if (std::system("command -v setfacl >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "setfacl (Debian package acl) is not installed";
    for (const bool testMode : {false, true}) {
        SCOPED_TRACE(testMode ? "test mode" : "replace mode");
        TempDir dir;
        const std::string bare = dir.file("in/bare.txt", "bare");
        const std::string shared = dir.file("in/shared.txt", "shared");
        ::chmod(bare.c_str(), 0640);
        ::chmod(shared.c_str(), 0640);
        // The folder hands every new file to "nobody"; the originals were
        // made before that, and one was given an entry of its own.
        if (!setfacl("-m u:nobody:r '" + shared + "'") ||
            !setfacl("-d -m u:nobody:rw '" + dir / "in" + "'"))
            GTEST_SKIP() << "this file system takes no ACLs";
        ASSERT_FALSE(accessAcl(bare));
        const std::optional<std::string> sharedAcl = accessAcl(shared);
        ASSERT_TRUE(sharedAcl);
        FakeWindow window;
        window.runFiles({dir / "in/*.txt"}, upper(), {.testMode = testMode});
        const std::string suffix = testMode ? ".sWk" : "";
        EXPECT_EQ(accessAcl(bare + suffix), std::nullopt) << "the folder's default ACL came along";
        EXPECT_EQ(modeOf(bare + suffix), 0640u);
        EXPECT_EQ(accessAcl(shared + suffix), sharedAcl);
        EXPECT_EQ(readFile(bare + suffix), "BARE");
        EXPECT_TRUE(window.errors.empty());
    }
}

TEST(Metadata, AFileWithOtherHardLinksIsReplacedWithAWarning) {
    TempDir dir;
    const std::string replaced = dir.file("a.txt", "a");
    const std::string tested = dir.file("b.txt", "b");
    ASSERT_EQ(::link(replaced.c_str(), (dir / "a.dat").c_str()), 0);
    ASSERT_EQ(::link(tested.c_str(), (dir / "b.dat").c_str()), 0);
    FakeWindow window;
    window.runFiles({replaced}, upper());
    window.runFiles({tested}, upper(), {.testMode = true});  // replaces nothing: no word
    const std::string warning = " has other hard links, which keep the old text";
    EXPECT_EQ(std::count_if(window.events.begin(), window.events.end(),
                            [&](const std::string& e) { return e.find(warning) != e.npos; }),
              1);
    EXPECT_NE(
        std::find(window.events.begin(), window.events.end(), "warning: " + replaced + warning),
        window.events.end());
    EXPECT_TRUE(window.errors.empty());
    EXPECT_EQ(readFile(replaced), "A");
    EXPECT_EQ(readFile(dir / "a.dat"), "a");
    EXPECT_EQ(readFile(tested + ".sWk"), "B");
}

}  // namespace
}  // namespace sieveworks::test
