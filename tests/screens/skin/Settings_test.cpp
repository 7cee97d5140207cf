// The settings screen on the real root: which rows show, what the save stores into Kovra.ini,
// and the maintenance rows against the back-office simulator and the real folders.

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/NSLangueManager.h"
#include "model/NSCaipDBClass.h"
#include "model/NSDeskClass.h"
#include "model/NSDishClass.h"
#include "model/NSUserClass.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "screens/skin/SkinFixture.h"

namespace {

// Drives the settings screen through the skin fixture: each test opens it from the root, fills or
// taps its fields and rows, and then checks the stored server values, the keys written to the ini
// file, the simulator's request log and the contents of the data folders. The fixture class wraps
// opening, closing and saving, and each of these settles so the checks see the finished screen.
// entries() lists a folder's names so that wipes and deletes can be compared as whole sets. It
// returns an empty set when the folder is missing or unreadable, because the error code ends the
// loop.
std::set<std::string> entries(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

// Every helper here settles after acting, so a test can check the screen or the stored values on
// the very next line.
class SettingsScreen : public SkinFixture {
protected:
    // Opens the settings as the root does for whoever asks, marked for the administrator or not.
    void open(bool admin) {
        // The mark has to be set before root->set(), because it applies to the next opening of the
        // screen.
        UISetViewController::markNextOpeningAsAdministrator(admin);
        root->set();
        settle();
        ASSERT_TRUE(settings());
    }
    void close() {
        root->setBack();
        settle();
    }
    void save() {
        tap("确定");
        settle();
    }
};

// Each case sets the skin, the administrator mark and the current user's description, opens the
// screen, checks it, and then closes it so that the next case builds the screen again.
TEST_F(SettingsScreen, RowsFollowTheSkinAndTheAdministrator) {
    start();
    struct Case {
        bool skin;
        bool markedAdmin;
        const char* userDesc;
        std::array<int, 3> rows;
    } cases[] = {
        {false, true, "", {6, 4, 1}},
        {true, true, "", {6, 4, 4}},
        {true, false, "", {0, 3, 1}},
        {false, false, "", {6, 4, 1}},
        {true, false, UISetViewController::kAdminDesc, {6, 4, 4}},  // the login panel's administrator
    };
    for (const auto& c : cases) {
        setSkin(c.skin);
        // The last case shows that the user description alone brings back the administrator rows.
        // With a skin and no mark the rows are {0, 3, 1}, and with kAdminDesc they become {6, 4,
        // 4}.
        NSServer::getNowUser()->m_strUserDesc = c.userDesc;
        open(c.markedAdmin);
        EXPECT_EQ(rows(), c.rows) << c.skin << c.markedAdmin << c.userDesc;
        // A control exists exactly when its row was built.
        EXPECT_EQ(settings()->tf_ip1() != nullptr, c.rows[0] > 0);
        EXPECT_EQ(settings()->tf_userName() != nullptr, c.rows[2] > 1);
        EXPECT_EQ(shows("清除所有数据"), c.rows[1] == 4);
        close();
    }
    // The screen is reopened as administrator to read the computer ID line, which is built from
    // the MAC address and a fixed version text.
    open(true);
    EXPECT_EQ(settings()->computerID()->text(),
              platform::fmt("本机编号：%@  版本：%@", NSServer::getMacAdr(), "00-201310241706"));
}

// These values are set before the loop so that a round without a skin can show they survive a save
// that has no user or desk rows.
TEST_F(SettingsScreen, AdministratorSaveWritesWhatWasTypedAndBackWritesNothing) {
    start();
    NSServer::setSetUserName("0007");
    NSServer::setSetUserPassword("77");
    NSServer::setSetDeskName("3");
    NSServer::setInterfaceType(5);

    for (bool skin : {false, true}) {
        SCOPED_TRACE(skin ? "with a skin" : "without a skin");
        setSkin(skin);
        // Back leaves every value as stored.
        tap("设置");
        settle();
        edit(settings()->tf_ip2(), "10.0.0.2");
        tap("返回");
        settle();
        // Back discards the typed address, so ip2 is still the empty value it started with.
        EXPECT_EQ(NSServer::getIp2(), "");

        tap("设置");
        settle();
        edit(settings()->tf_ip2(), "10.0.0.2");
        edit(settings()->tf_outtime(), "45");
        // Both switches start true (they are put back to true at the end of each round), so one
        // flip makes the ini read "0".
        flip(settings()->iscaiph());
        flip(settings()->isShowTitleMoney());
        if (skin) {
            edit(settings()->tf_userName(), "0001");
            edit(settings()->tf_userPassword(), "123");
            edit(settings()->tf_deskName(), "15");
        } else {
            EXPECT_FALSE(settings()->tf_userName());  // no row, no control
        }
        save();
        // Saving also closes the screen.
        EXPECT_FALSE(settings());

        EXPECT_EQ(ini("ip2"), "10.0.0.2");
        EXPECT_EQ(ini("outtime"), "45");
        EXPECT_EQ(ini("iscaiph"), "0");
        EXPECT_EQ(ini("isShowTitleMoney"), "0");
        // The interface type was set to 5, yet the save writes 2.
        EXPECT_EQ(ini("InterType"), "2");
        EXPECT_EQ(ini("canheng"), "1");  // no landscape switch on this screen
        // Without a skin the rows are absent, so the ini keeps 0007, 77 and 3 from before the
        // loop.
        EXPECT_EQ(ini("userName"), skin ? "0001" : "0007");
        EXPECT_EQ(ini("userPassword"), skin ? "123" : "77");
        EXPECT_EQ(ini("deskName"), skin ? "15" : "3");

        // Put the switches back for the next round.
        NSServer::setisCaiph(true);
        NSServer::setIsShowTitleMoney(true);
        NSServer::setIP2("");
        NSServer::setInterfaceType(5);
    }
}

// A jtNO of "0" marks first set-up. Only then does a non-administrator's typed address and
// time-out get stored; otherwise ip2 stays empty and outtime stays 20.
TEST_F(SettingsScreen, OthersSaveOnlyAtFirstSetUp) {
    start();
    struct Case {
        bool skin;
        bool firstSetUp;
        bool stores;
    } cases[] = {
        {false, true, true},    // no company, no server: anyone names the server
        {false, false, false},  // a company is set: the rows show but nothing is taken
        {true, false, false},   // no row shows; only the interface type changes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "skin " << c.skin << " first set-up " << c.firstSetUp);
        setSkin(c.skin);
        NSServer::setJtNO(c.firstSetUp ? "0" : "1");
        NSServer::setIP2("");
        NSServer::setOutTime(20);
        NSServer::setInterfaceType(5);
        open(false);
        // With a skin and no administrator the address field is never built, so only the save
        // runs.
        if (settings()->tf_ip2()) {
            edit(settings()->tf_ip2(), "10.1.1.1");
            edit(settings()->tf_outtime(), "33");
        }
        save();
        EXPECT_EQ(ini("ip2"), c.stores ? "10.1.1.1" : "");
        EXPECT_EQ(ini("outtime"), c.stores ? "33" : "20");
        // InterType comes out as 2 in every case, whether or not the other values were stored.
        EXPECT_EQ(ini("InterType"), "2");
    }
}

TEST_F(SettingsScreen, SavingTheFirstServerAddressEnrolsTheDevice) {
    start();
    // The device starts with "null" as its MAC address. The first saved address leads to exactly
    // one check request, after which an address is held and mac.dat is written.
    ASSERT_EQ(NSServer::getMacAdr(), "null");
    tap("设置");
    settle();
    edit(settings()->tf_ip1(), "127.0.0.1");
    save();
    EXPECT_EQ(ini("ip"), "127.0.0.1");
    EXPECT_EQ(sim.requestsFor("check").size(), 1u);
    EXPECT_NE(NSServer::getMacAdr(), "null");
    EXPECT_TRUE(platform::fs::exists(dataFile("mac.dat")));
}

TEST_F(SettingsScreen, TimeOutKeepsThePreviousValueUnlessAPositiveNumberIsGiven) {
    start();
    struct Case {
        const char* text;
        int stored;
    } cases[] = {
        {"", 20}, {"abc", 20}, {"0", 20}, {"-5", 20}, {"12abc", 12}, {"30", 30},
    };
    // "12abc" stores 12, so the save reads the leading digits. Empty text, letters, zero and
    // negative numbers all leave the previous 20.
    for (const auto& c : cases) {
        NSServer::setOutTime(20);
        open(true);
        // Letters and signs do not come from the number pad, but a pasted text or a hardware
        // keyboard can bring them: the field's text is what the save reads.
        settings()->tf_outtime()->setText(c.text);
        save();
        // Both the in-memory value and the ini key are checked, so the stored time-out and the
        // written one must agree.
        EXPECT_EQ(NSServer::getOutTime(), c.stored) << '"' << c.text << '"';
        EXPECT_EQ(ini("outtime"), std::to_string(c.stored)) << '"' << c.text << '"';
    }
}

TEST_F(SettingsScreen, SynchronisationStoresTheTypedAddressesFirstAndReportsItsEnd) {
    start(true);
    for (const char* kind : {"bmp", "png", "mpg"}) sim.removeFiles(kind);
    for (bool serverUp : {true, false}) {
        SCOPED_TRACE(serverUp ? "server answers" : "server refuses");
        NSServer::setIP2("");
        // In the second round the simulator refuses requests, and the fault is cleared at the end
        // of that round.
        if (!serverUp) {
            backoffice::Faults refuse;
            refuse.refuse = true;
            sim.setFaults(refuse);
        }
        sim.clearRecords();
        tap("设置");
        settle();
        edit(settings()->tf_ip2(), "127.0.0.1");
        tap("同步菜谱");

        // The addresses were stored and written before the download, whatever its end.
        EXPECT_EQ(NSServer::getIp2(), "127.0.0.1");
        EXPECT_EQ(ini("ip2"), "127.0.0.1");
        // The idle timer is enabled again once the synchronisation ends, whichever way it ended.
        EXPECT_FALSE(ui::Application::shared().isIdleTimerDisabled());
        if (serverUp) {
            EXPECT_FALSE(sim.requestsFor("query").empty());
            EXPECT_EQ(root->style(), "菜谱同步成功");
            // dump() adds the screen's contents to the failure message when the alert count is
            // wrong.
            ASSERT_EQ(alerts().size(), 1u) << dump();
            EXPECT_EQ(alerts().back()->title(), "完成");
            EXPECT_EQ(alertMessage(), "菜谱已同步完成");
            tap("确定");
            // Tapping the alert's button clears the shown-alert flag.
            EXPECT_FALSE(NSServer::getIsShowAlert());
        } else {
            EXPECT_EQ(root->style(), "菜谱同步失败");
            // On failure every alert is dismissed and the flag is reset by hand, so the next round
            // starts clear.
            for (auto& alert : alerts()) alert->dismissWithClickedButtonIndex(0, false);
            NSServer::setIsShowAlert(false);
            sim.clearFaults();
        }
        // Time is advanced so the panel is gone before Back is tapped.
        advance(4);  // the message panel over the bar clears itself
        tap("返回");
        settle();
    }
}

TEST_F(SettingsScreen, UpdateStoresTheSkinFilesAndReportsByTheAlertRule) {
    start(true);
    sim.removeFiles("bmp");
    sim.removeFiles("mpg");
    sim.setFile("png", {"91.png", 3, "skin-bytes", std::nullopt});
    tap("设置");
    settle();

    tap("更新皮肤和视频");
    // The file is offered as "91.png" and stored under the skins path as "91.PNG".
    EXPECT_EQ(platform::fs::readAll(NSServer::getSkinsPath() + "/91.PNG"), "skin-bytes");
    EXPECT_EQ(root->style(), "皮肤和视频更新成功");
    EXPECT_EQ(alertMessage(), "皮肤和视频更新成功");
    tap("确定");
    EXPECT_FALSE(NSServer::getIsShowAlert());

    // With an alert already up the end goes to the message panel.
    NSServer::setIsShowAlert(true);
    tap("更新皮肤和视频");
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(root->style(), "皮肤和视频已更新");
}

TEST_F(SettingsScreen, WipeAsksFirstThenLeavesOnlyTheConfiguration) {
    start();
    // The ini is written first because it is the one file that has to survive the wipe.
    NSServer::writeINI();
    for (const char* name : {"mac.dat", "OUTDESK.ATD", "D1.ATD", "CSH.dat", "caip.dat"})
        platform::fs::writeAtomically(dataFile(name), "x");
    platform::fs::writeAtomically(NSServer::getSkinsPath() + "/3.PNG", "x");
    platform::fs::createFolder(NSServer::getCaippicPath() + "/old");
    platform::fs::writeAtomically(NSServer::getCaippicPath() + "/old/A.BMP", "x");
    platform::fs::createFolder(NSServer::getMediaPath());
    platform::fs::writeAtomically(NSServer::getMediaPath() + "/v.mpg", "x");
    // The menu taken before the wipe shows that the wipe reloads it.
    auto menuBefore = NSServer::getCaipDB();
    tap("设置");
    settle();

    tap("清除所有数据");
    EXPECT_EQ(alertMessage(), "确定清除所有数据吗？清除后需重新同步菜谱。");
    // Cancel leaves every file in place.
    tap("取消");
    EXPECT_FALSE(NSServer::getIsShowAlert());
    EXPECT_TRUE(platform::fs::exists(dataFile("mac.dat")));

    tap("清除所有数据");
    tap("确定");
    EXPECT_FALSE(NSServer::getIsShowAlert());
    // Only Kovra.ini remains in the data folder, and the skins, dish picture and media folders are
    // emptied, including the nested folder.
    EXPECT_EQ(entries(NSServer::getDataPath()), (std::set<std::string>{"Kovra.ini"}));
    EXPECT_TRUE(entries(NSServer::getSkinsPath()).empty());
    EXPECT_TRUE(entries(NSServer::getCaippicPath()).empty());
    EXPECT_TRUE(entries(NSServer::getMediaPath()).empty());
    EXPECT_NE(NSServer::getCaipDB(), menuBefore) << "the menu is loaded again from the missing files";
    EXPECT_TRUE(settings()) << "the wipe leaves the screen open";
}

TEST_F(SettingsScreen, DeletingSavedOrdersDropsAnOfflineCurrentDeskOnly) {
    start();
    // A desk with an empty ID counts as offline, and "D1" counts as an opened desk.
    for (const char* deskID : {"", "D1"}) {
        SCOPED_TRACE(*deskID ? "opened desk" : "offline desk");
        for (const char* name : {"OUTDESK.ATD", "D1.ATD", "D2.ATD.bak", "caip.dat"})
            platform::fs::writeAtomically(dataFile(name), "x");
        // A folder whose name looks like a saved order file must survive the delete.
        ASSERT_TRUE(platform::fs::createFolder(dataFile("D3.ATD/inside")));
        auto desk = std::make_shared<NSDeskClass>();
        desk->m_strDeskID = deskID;
        NSServer::setNowDesk(desk);
        tap("设置");
        settle();

        tap("删除本机保存的点单");
        // caip.dat is kept, while the .ATD and .ATD.bak files are removed.
        EXPECT_EQ(entries(NSServer::getDataPath()).count("caip.dat"), 1u);
        for (const char* name : {"OUTDESK.ATD", "D1.ATD", "D2.ATD.bak"})
            EXPECT_FALSE(platform::fs::exists(dataFile(name))) << name;
        EXPECT_TRUE(platform::fs::isFolder(dataFile("D3.ATD/inside"))) << "a folder of that name is none of ours";
        EXPECT_TRUE(NSServer::getOutDesk()->empty());
        // An offline current desk is replaced, while an opened one stays current.
        if (*deskID)
            EXPECT_EQ(NSServer::getNowDesk(), desk);
        else
            EXPECT_NE(NSServer::getNowDesk(), desk);
        tap("返回");
        settle();
    }
    // An offline order whose save the full disk refused waits in memory: the delete takes it
    // too, and the next write, with room again, does not bring it back.
    auto offline = std::make_shared<NSDeskClass>();
    offline->m_DishList = {std::make_shared<NSDishClass>()};
    NSServer::getOutDesk()->push_back(offline);
    NSServer::setNowDesk(offline);
    // Refusing growing writes makes the outdesk save fail, which leaves the saved state behind and
    // shows the storage warning.
    platform::fs::refuseWrites(platform::fs::RefusedWrites::Growing);
    EXPECT_FALSE(NSServer::saveOutDesk());
    ASSERT_TRUE(NSServer::isSavedStateBehind());
    EXPECT_TRUE(reads("本机存储"));
    tap("设置");
    settle();
    tap("删除本机保存的点单");
    // Writes are allowed again before the check, so the absence of OUTDESK.ATD after
    // finishSavedOrderWrites shows that the order was not written back.
    platform::fs::refuseWrites(platform::fs::RefusedWrites::None);
    EXPECT_FALSE(NSServer::isSavedStateBehind());
    NSServer::finishSavedOrderWrites();
    EXPECT_FALSE(platform::fs::exists(dataFile("OUTDESK.ATD")));
}

TEST_F(SettingsScreen, WhileTheDeskPickerIsOpenAnActionOnlyClosesIt) {
    start(true);
    setSkin(true);
    // With a skin and an offline order file on disk, the desk picker opens with its offline
    // section.
    platform::fs::writeAtomically(dataFile("OUTDESK.ATD"), "x");
    tap("设置");
    settle();
    tap("选择桌台");
    settle();
    ASSERT_TRUE(root->selectViewController) << "the desk picker opens with the offline section";

    // The picker covers the screen, so no finger reaches the actions now; a caller does.
    settings()->delOutDesk();
    settle();
    EXPECT_FALSE(root->selectViewController);
    // The first call only closed the picker. The file stays until the row is tapped again.
    EXPECT_TRUE(platform::fs::exists(dataFile("OUTDESK.ATD")));
    tap("删除本机保存的点单");
    EXPECT_FALSE(platform::fs::exists(dataFile("OUTDESK.ATD")));
}

}  // namespace
