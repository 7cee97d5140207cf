#include "platform/foundation/SlotFile.h"

#include <algorithm>
#include <functional>
#include <optional>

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

namespace {

// The file's slot size and the slot holding the newer record, from the slots' headers.
struct Layout {
    std::size_t slotBytes = 0;
    int newest = -1;
};

Layout layoutOf(const std::string& bytes) {
    auto number = [&](std::size_t at) {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        return value;
    };
    Layout layout;
    layout.slotBytes = static_cast<std::size_t>(number(24));
    layout.newest = number(layout.slotBytes + 8) > number(8) ? 1 : 0;
    return layout;
}

}  // namespace

// What a damaged file gives: the newest whole record, and whether a newer one may be gone. Both
// slots hold a record from the first write on, so a slot that does not read may have held the
// newest (a write cut short looks like a newest record spoiled in place); a file cut or grown whose
// slots both read has lost nothing.
TEST_F(TempHomeTest, ADamagedFileGivesItsWholeSlotAndSaysWhenANewerRecordMayBeGone) {
    const std::string path = home.path() + "/note.dat";
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        std::optional<std::string> read;
        bool mayHaveLost;
    };
    const Case cases[] = {
        {"intact", [](std::string&) {}, "newer", false},
        {"one byte short", [](std::string& b) { b.pop_back(); }, "newer", false},
        {"cut to half", [](std::string& b) { b.resize(b.size() / 2); }, "older", true},
        {"the newer slot spoiled", [](std::string& b) { b[layoutOf(b).slotBytes + 40] ^= 0x5a; }, "older", true},
        {"the older slot spoiled", [](std::string& b) { b[40] ^= 0x5a; }, "newer", true},
        {"512 bytes zeroed in the middle",
         [](std::string& b) { std::fill_n(b.begin() + static_cast<long>(b.size() / 2 - 256), 512, '\0'); }, "older", true},
        {"both slots spoiled",
         [](std::string& b) {
             b[40] ^= 0x5a;
             b[layoutOf(b).slotBytes + 40] ^= 0x5a;
         },
         std::nullopt, true},
        {"grown", [](std::string& b) { b += std::string(100, '\0'); }, "newer", false},
        {"cut into the newer record",
         [](std::string& b) { b.resize(layoutOf(b).slotBytes + 42); }, "older", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        {
            fs::SlotFile file(path);
            ASSERT_TRUE(file.write("older", true));
            ASSERT_TRUE(file.write("newer", true));
        }
        auto bytes = *fs::readAll(path);
        ASSERT_EQ(layoutOf(bytes).newest, 1);
        c.damage(bytes);
        ASSERT_TRUE(fs::writeAtomically(path, bytes));
        fs::SlotFile file(path);
        EXPECT_EQ(file.read(), c.read);
        EXPECT_EQ(file.mayHaveLost(), c.mayHaveLost);
        // The next write lays the file out anew, and a reader finds it whole.
        ASSERT_TRUE(file.write("after", true));
        fs::SlotFile again(path);
        EXPECT_EQ(again.read(), "after");
        EXPECT_FALSE(again.mayHaveLost());
    }
    // A file written once holds its record in both slots: whole, nothing is missed; either slot
    // spoiled is told.
    for (std::size_t slot : {0u, 1u}) {
        fs::remove(path);
        ASSERT_TRUE(fs::SlotFile(path).write("only", true));
        fs::SlotFile whole(path);
        EXPECT_EQ(whole.read(), "only");
        EXPECT_FALSE(whole.mayHaveLost());
        auto bytes = *fs::readAll(path);
        bytes[slot * layoutOf(bytes).slotBytes + 40] ^= 0x5a;
        ASSERT_TRUE(fs::writeAtomically(path, bytes));
        fs::SlotFile spoiled(path);
        EXPECT_EQ(spoiled.read(), "only");
        EXPECT_TRUE(spoiled.mayHaveLost()) << "slot " << slot;
    }
}

// A disk that says no: a write refused leaves the file as it was; a full disk still takes a
// rewrite in place, never a file made anew.
TEST_F(TempHomeTest, ARefusedWriteLeavesTheFileAsItWas) {
    const std::string path = home.path() + "/note.dat";
    fs::SlotFile file(path);
    fs::refuseWrites(fs::RefusedWrites::Growing);
    EXPECT_FALSE(file.write("first", true)) << "a new file is refused on a full disk";
    fs::refuseWrites(fs::RefusedWrites::None);
    ASSERT_TRUE(file.write("first", true));
    fs::refuseWrites(fs::RefusedWrites::Growing);
    EXPECT_TRUE(file.write("in place", true));
    EXPECT_FALSE(file.write(std::string(200u << 10, 'x'), true)) << "a larger slot grows the file";
    fs::refuseWrites(fs::RefusedWrites::Every, 1);
    EXPECT_TRUE(file.write("counted from the call", true));
    EXPECT_FALSE(file.write("refused", true));
    EXPECT_FALSE(fs::writeAtomically(home.path() + "/other", "x"));
    fs::refuseWrites(fs::RefusedWrites::None);
    EXPECT_EQ(fs::SlotFile(path).read(), "counted from the call");
    EXPECT_FALSE(fs::exists(home.path() + "/other"));
}
