/*
 * Tests for the platform file layer: the folder layout under a home or data folder, atomic and
 * durable writes, bounded reads, folder creation, copying and removal, path joining, and resource
 * lookup kept inside one folder. Most tests run in TempHomeTest's temporary home. Tests that turn
 * on simulated failures with refuseWrites set it back to None before they end.
 */
#include "platform/foundation/FileSystem.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "platform/foundation/Pasteboard.h"
#include "support/TempHome.h"

namespace fs = platform::fs;
using testsupport::TempHomeTest;

namespace {

// Returns the folder's entry names sorted, so the final check in the atomic-write test does not
// depend on directory order. std::filesystem::directory_iterator throws if the folder cannot be
// listed.
std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(TempHomeTest, HomeHoldsTheDeviceFoldersAndADataFolderHoldsThemAll) {
    EXPECT_EQ(platform::homeFolder(), home.path());
    EXPECT_EQ(platform::cachesFolder(), home.path() + "/Library/Caches");
    EXPECT_EQ(platform::temporaryFolder(), home.path() + "/tmp");
    EXPECT_EQ(platform::preferencesFolder(), home.path() + "/Library/Preferences");
    for (auto folder : {platform::cachesFolder(), platform::temporaryFolder(), platform::preferencesFolder()})
        EXPECT_TRUE(fs::isFolder(folder)) << folder;

    // Everything the device keeps goes into the data folder, its preferences (the device
    // identifier) among them; the caches lie at its top.
    auto generation = platform::homeFolderGeneration();
    // Under a data folder the caches are the data folder itself, while tmp and Library/Preferences
    // sit below it.
    std::string data = home.path() + "/data-dir";
    platform::setDataFolder(data);
    EXPECT_EQ(platform::homeFolder(), data);
    EXPECT_EQ(platform::cachesFolder(), data);
    EXPECT_EQ(platform::temporaryFolder(), data + "/tmp");
    EXPECT_EQ(platform::preferencesFolder(), data + "/Library/Preferences");
    EXPECT_EQ(platform::Pasteboard::folder(), data + "/Pasteboards");
    for (auto folder : {platform::cachesFolder(), platform::temporaryFolder(), platform::preferencesFolder()})
        EXPECT_TRUE(fs::isFolder(folder)) << folder;
    EXPECT_NE(platform::homeFolderGeneration(), generation);

    // Setting a home again brings back the Library/Caches layout, so the data-folder mapping does
    // not outlive the next setHomeFolder.
    platform::setHomeFolder(home.path());
    EXPECT_EQ(platform::cachesFolder(), home.path() + "/Library/Caches") << "a new home brings its own back";
    EXPECT_EQ(platform::preferencesFolder(), home.path() + "/Library/Preferences");
}

TEST_F(TempHomeTest, WriteAtomicallyReplacesWholeOrKeepsTheOldFile) {
    std::string path = fs::join(platform::cachesFolder(), "Kovra.ini");
    ASSERT_TRUE(fs::writeAtomically(path, "old content"));
    ASSERT_TRUE(fs::writeAtomically(path, "new content"));
    EXPECT_EQ(fs::readAll(path), "new content");

    // A write that runs out of room (here: the file size limit) fails and leaves the old file.
    struct rlimit saved;
    // The saved limit is restored right after the write. SIGXFSZ is ignored so that going past
    // 4096 bytes makes the write call fail with an error instead of ending the process.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // 100000 bytes is far past the 4096-byte limit, so the write must fail partway.
    bool wrote = fs::writeAtomically(path, std::string(100000, 'x'));
    // Restored before the checks, so later reads and later tests run without the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(fs::readAll(path), "new content");

    // A missing folder or a folder in the way fails too.
    EXPECT_FALSE(fs::writeAtomically(home.path() + "/missing/x.dat", "x"));
    // A folder sits at the target path, so the write must fail. The next check shows the folder
    // was not replaced.
    fs::createFolder(home.path() + "/Library/Caches/sub");
    EXPECT_FALSE(fs::writeAtomically(home.path() + "/Library/Caches/sub", "x"));
    EXPECT_TRUE(fs::isFolder(home.path() + "/Library/Caches/sub"));

    // No temporary file is ever left behind.
    EXPECT_EQ(entriesOf(platform::cachesFolder()), (std::vector<std::string>{"Kovra.ini", "sub"}));
}

TEST_F(TempHomeTest, ReadAllIsBoundedAndOnlyReadsFiles) {
    std::string path = home.writeFile("tmp/hundred.dat", std::string(100, 'a'));
    // The second argument is a maximum size. A 100-byte file reads whole with a limit of 100, but
    // a limit of 99 gives no value, not a truncated read.
    EXPECT_EQ(fs::readAll(path, 100)->size(), 100u);
    EXPECT_FALSE(fs::readAll(path, 99));
    EXPECT_FALSE(fs::readAll(platform::temporaryFolder()));
    EXPECT_FALSE(fs::readAll(home.path() + "/nothing"));
    // An empty file reads as an empty string, unlike a folder or a missing path, which give no
    // value.
    EXPECT_EQ(fs::readAll(home.writeFile("tmp/empty", "")), "");
}

TEST_F(TempHomeTest, FoldersCopiesAndRemoval) {
    std::string deep = home.path() + "/a/b/c";
    EXPECT_TRUE(fs::createFolder(deep));
    EXPECT_TRUE(fs::createFolder(deep));  // already there
    // The content has a leading NUL and a 0xff byte to show the copy is byte-exact. The length 5
    // must be given because the literal starts with \0.
    std::string file = home.writeFile("a/b/c/caip.dat", std::string("\0bin\xff", 5));
    EXPECT_FALSE(fs::createFolder(file));

    std::string copy = home.path() + "/copy.dat";
    EXPECT_TRUE(fs::copyFile(file, copy));
    EXPECT_EQ(fs::readAll(copy), std::string("\0bin\xff", 5));
    EXPECT_FALSE(fs::copyFile(home.path() + "/nothing", copy));
    // Copying a folder fails and leaves the earlier copy untouched, as the next check confirms.
    EXPECT_FALSE(fs::copyFile(deep, copy));
    EXPECT_EQ(fs::readAll(copy), std::string("\0bin\xff", 5));

    // Removal takes the whole tree under a. A second removal of the now-missing path returns
    // false.
    EXPECT_TRUE(fs::remove(home.path() + "/a"));
    EXPECT_FALSE(fs::exists(deep));
    EXPECT_FALSE(fs::remove(home.path() + "/a"));
    EXPECT_TRUE(fs::exists(copy));
}

// A rename or removal whose folder cannot be flushed is not durable: the write answers so, even
// though it was made, and the saved state keeps it for the next write.
TEST_F(TempHomeTest, ADurableWriteWhoseFolderIsNotFlushedAnswersThatItDidNotLand) {
    const std::string folder = platform::temporaryFolder();
    const std::string staged = fs::join(folder, "a.step0");
    const std::string target = fs::join(folder, "a.dat");
    struct Case {
        const char* name;
        std::function<bool()> write;
    } cases[] = {
        {"writeAtomically", [&] { return fs::writeAtomically(target, "x"); }},
        {"writeWholeDurably", [&] { return fs::writeWholeDurably(staged, "x"); }},
        {"moveDurably", [&] { return fs::writeAtomically(staged, "y", fs::Durability::Quick) && fs::moveDurably(staged, target); }},
        {"removeDurably", [&] { return fs::writeAtomically(target, "z", fs::Durability::Quick) && fs::removeDurably(target); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.write());
        // The refusal is reset inside the loop, so each case's first write runs without it.
        fs::refuseWrites(fs::RefusedWrites::FolderFlushes);
        EXPECT_FALSE(c.write());
        fs::refuseWrites(fs::RefusedWrites::None);
    }
    // A quick write promises no flush, and keeps its answer.
    fs::refuseWrites(fs::RefusedWrites::FolderFlushes);
    EXPECT_TRUE(fs::writeAtomically(target, "quick", fs::Durability::Quick));
    fs::refuseWrites(fs::RefusedWrites::None);
}

TEST(FilePaths, JoinAndLastComponent) {
    struct Case { const char* folder; const char* name; const char* joined; } joins[] = {
        {"/data", "pic", "/data/pic"}, {"/data/", "pic", "/data/pic"}, {"/data/", "/pic", "/data/pic"},
        {"", "pic", "pic"}, {"/data", "", "/data"},
    };
    // join drops a doubled slash between the parts, and an empty part yields the other part
    // unchanged.
    for (auto& c : joins) EXPECT_EQ(fs::join(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
    struct Last { const char* path; const char* last; } lasts[] = {
        {"/a/b/12.ATD", "12.ATD"}, {"/a/b/", "b"}, {"name", "name"}, {"/", "/"}, {"", ""},
    };
    // A trailing slash is ignored, so "/a/b/" gives "b", while "/" stays "/".
    for (auto& c : lasts) EXPECT_EQ(fs::lastComponent(c.path), c.last) << c.path;
}

TEST_F(TempHomeTest, BundleFindsResourcesButNeverOutsideItsFolder) {
    // The default resource folder is resources under the source directory, and the last line
    // restores it for other tests.
    EXPECT_EQ(platform::Bundle::resourceFolder(), std::string(KOVRA_SOURCE_DIR) + "/resources");
    std::string resources = home.path() + "/res";
    home.writeFile("res/WELC.WAV", "RIFF");
    home.writeFile("res/CHINESE.TXT", "words");
    home.writeFile("secret.txt", "outside");
    platform::Bundle::setResourceFolder(resources);

    EXPECT_EQ(platform::Bundle::pathForResource("WELC", "WAV"), resources + "/WELC.WAV");
    EXPECT_EQ(platform::Bundle::pathForResource("CHINESE.TXT"), resources + "/CHINESE.TXT");
    EXPECT_FALSE(platform::Bundle::pathForResource("SEND", "WAV"));

    // Each pair tries a parent step, a backslash, a slash in the type, an embedded NUL, or an
    // absolute path. Every one must give no value, even an absolute path that points into the
    // resource folder itself.
    struct Case { std::string name, type; } escapes[] = {
        {"../secret", "txt"}, {"../secret.txt", ""}, {"..", ""}, {".", ""}, {"", ""},
        {"..\\secret", "txt"}, {"secret", "/../../secret.txt"}, {std::string("WELC\0x", 6), "WAV"},
        {"WELC", std::string("WAV\0", 4)}, {resources + "/WELC", "WAV"},
    };
    for (auto& c : escapes) EXPECT_FALSE(platform::Bundle::pathForResource(c.name, c.type)) << c.name;
    platform::Bundle::setResourceFolder(std::string(KOVRA_SOURCE_DIR) + "/resources");
}

}  // namespace
