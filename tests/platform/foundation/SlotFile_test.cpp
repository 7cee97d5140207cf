#include "platform/foundation/SlotFile.h"

#include <gtest/gtest.h>

#include "platform/foundation/FileSystem.h"
#include "support/TempHome.h"

namespace fs = platform::fs;
using testsupport::TempHomeTest;

namespace {

// Spoils the slot holding `record`, as a write cut short in it would.
void spoil(const std::string& path, const std::string& record) {
    auto bytes = *fs::readAll(path);
    const auto at = bytes.find(record);
    ASSERT_NE(at, std::string::npos);
    bytes[at] ^= 0x5a;
    ASSERT_TRUE(fs::writeAtomically(path, bytes));
}

TEST_F(TempHomeTest, TheNewestWholeRecordWinsAndACutNeverReachesBehindTheLastDurableOne) {
    const std::string path = home.path() + "/note.dat";
    {
        fs::SlotFile file(path);
        EXPECT_FALSE(file.read());
        ASSERT_TRUE(file.write("first-durable", true));
        ASSERT_TRUE(file.write("second-quick", false));
        ASSERT_TRUE(file.write("third-quick", false));
    }
    fs::SlotFile reread(path);
    EXPECT_EQ(reread.read(), "third-quick");
    // The quick records shared one slot: spoiling it leaves the durable one, never an older one.
    spoil(path, "third-quick");
    EXPECT_EQ(fs::SlotFile(path).read(), "first-durable");

    // A durable write goes beside the last durable record; a cut in it leaves that record.
    fs::SlotFile again(path);
    ASSERT_EQ(again.read(), "first-durable");
    ASSERT_TRUE(again.write("fourth-durable", true));
    ASSERT_TRUE(again.write("fifth-quick", false));
    spoil(path, "fifth-quick");
    EXPECT_EQ(fs::SlotFile(path).read(), "fourth-durable");
}

TEST_F(TempHomeTest, ARecordLargerThanASlotGrowsTheFileAndASmallOneShrinksItAgain) {
    const std::string path = home.path() + "/note.dat";
    fs::SlotFile file(path, 8u << 20);
    ASSERT_TRUE(file.write("small", true));
    const auto small = fs::readAll(path)->size();
    const std::string large(3u << 20, 'x');
    ASSERT_TRUE(file.write(large, false));
    EXPECT_GT(fs::readAll(path, 1u << 30)->size(), 2 * large.size());
    EXPECT_EQ(fs::SlotFile(path, 8u << 20).read(), large);
    ASSERT_TRUE(file.write("small again", false));
    EXPECT_EQ(fs::readAll(path)->size(), small);
    EXPECT_EQ(fs::SlotFile(path).read(), "small again");
    // Beyond the largest record taken, nothing is written and the file keeps what it held.
    EXPECT_FALSE(file.write(std::string(9u << 20, 'y'), true));
    EXPECT_EQ(fs::SlotFile(path).read(), "small again");
    // Not a file of this kind: no record.
    ASSERT_TRUE(fs::writeAtomically(path, "<doubts/>"));
    EXPECT_FALSE(fs::SlotFile(path).read());
}

}  // namespace
