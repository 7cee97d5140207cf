// A booking whose reply never came stays in doubt until the server's own lines settle it: through
// a re-pick of the desk, a restart (closed or killed), another waiter's order of the same dishes and
// a view of the desk that was not current, a send is booked once and nothing is dropped on a
// guess; the guest pad, a join, a transfer and a gift honour the doubt too.

#include <algorithm>
#include <map>
#include <optional>

#include "OrderListFixture.h"
#include "model/NSCplbTreeClass.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/SlotFile.h"
#include "net/ServerClient.h"
#include "online/NSHTTPServer.h"
#include "screens/menu/NSCaipViewCell.h"
#include "screens/menu/UISelectCaipViewController.h"
#include "screens/orderlist/OrderListRules.h"

namespace {

class Doubt : public OrderListFixture {
protected:
    void SetUp() override {
        OrderListFixture::SetUp();
        NSServer::setOutTime(1);  // a silent server is given up after a second
    }

    std::string room(std::size_t n) const {
        auto tree = NSServer::getDesks();
        return tree->m_name[static_cast<std::size_t>(tree->m_pid[static_cast<std::size_t>(floor.at(n))])];
    }
    // The waiter taps the desk button and picks the n-th desk of the floor, as after a stall.
    void pickDesk(std::size_t n) {
        advance(3.5);  // the message panel has cleared
        tap("桌台:" + NSServer::getNowDesk()->m_strDeskName);
        advance(0.3);
        pickOnRoot(room(n));
        pickOnRoot(deskName(n));
        ASSERT_TRUE(root->selectViewController) << dump();
        tapButton(*root->selectViewController->m_panel, *root->selectViewController->m_btOK);
        advance(0.3);
    }
    // Types the guests on the root's pad and presses OK.
    void rootGuests(const std::string& digits) {
        ASSERT_TRUE(root->numViewController) << dump();
        UINumViewController& pad = *root->numViewController;
        VirtualButton* keys[] = {&pad.m_btn00, &pad.m_btn01, &pad.m_btn02, &pad.m_btn03, &pad.m_btn04,
                                 &pad.m_btn05, &pad.m_btn06, &pad.m_btn07, &pad.m_btn08, &pad.m_btn09};
        for (int i = 0; i < 20 && !pad.m_strNum.empty(); ++i) tapButton(*pad.m_panel, pad.m_btnBS);
        for (char d : digits) tapButton(*pad.m_panel, *keys[d - '0']);
        tapButton(*pad.m_panel, pad.m_btnOK);
        advance(0.3);
    }
    bool quickStalls = false;
    // The next request of that command is never answered: booked by the server (it fell silent
    // after booking) or not (it fell over before).
    void stall(const std::string& command, bool booked) {
        backoffice::Faults f;
        if (booked) f.silence = true;
        else f.garbage = "<morvane><data>";
        // The connection closed without a reply: no reply either, without the wait for one.
        if (quickStalls) f.closeAt = 0;
        f.onlyCommand = command;
        f.times = 1;
        sim.setFaults(f);
    }
    // The current desk's bill is transferred to the n-th desk of the floor and the reply never
    // comes (the server moved it).
    void stalledTransferTo(std::size_t n) {
        stall("changedesk", true);
        transferTo(n);
    }
    // The current desk's bill is transferred to the n-th desk of the floor, answered.
    void transferTo(std::size_t n) {
        root->trunDesk();
        advance(0.3);
        pickOnRoot(room(n));
        pickOnRoot(deskName(n));
        tapButton(*root->selectViewController->m_panel, *root->selectViewController->m_btOK);
        advance(0.3);
        tap("确定");
    }
    // Every saved-order file of the data folder, the doubts and the new texts a step stages beside
    // its files, as they stand.
    using Files = std::map<std::string, std::string>;
    // (`landed`: once the writes under way are done; not from the file's own thread.)
    Files savedFiles(bool landed = true) const {
        if (landed) NSServer::finishSavedOrderWrites();
        Files files;
        for (const auto& name : platform::fs::regularFileNames(NSServer::getDataPath()))
            if (name.ends_with(".ATD") || name == "DOUBTS.DAT" || name.ends_with(".step0") || name.ends_with(".step1"))
                if (auto bytes = platform::fs::readAll(dataFile(name), 1 << 24)) files[name] = *bytes;
        return files;
    }
    // Those files put back as they stood, and no other.
    void putBackFiles(const Files& files) {
        for (const auto& [name, bytes] : savedFiles())
            if (!files.count(name)) platform::fs::remove(dataFile(name));
        for (const auto& [name, bytes] : files) platform::fs::writeAtomically(dataFile(name), bytes);
    }
    // How many lines of that dish the saved-order files hold, on every desk and offline.
    int savedCount(const std::string& caipID) const {
        int n = 0;
        const std::string mark = "<m_strCaipID>" + caipID + "</m_strCaipID>";
        for (const auto& [name, bytes] : savedFiles())
            for (auto at = bytes.find(mark); name != "DOUBTS.DAT" && at != std::string::npos; at = bytes.find(mark, at + 1)) ++n;
        return n;
    }
    // How many lines of that dish the server holds on the first two desks of the floor.
    int bookedCount(const std::string& caipID) {
        int n = 0;
        for (std::size_t i : {0u, 1u}) {
            const auto desk = sim.desk(deskID(i));
            for (const auto& l : desk->lines) n += l.caipID == caipID;
        }
        return n;
    }
    // The desk's send goes out and its reply never comes; then the server answers again.
    void stalledSend(bool booked) {
        stall("adddish", booked);
        EXPECT_FALSE(sendAll());
        closeAlerts();
        sim.clearFaults();
    }
    // The terminal ends (closed, or killed with nothing run at its end) and starts again on the
    // same device, its waiter logged in again with the order list open.
    void restart(bool killed) {
        closeAlerts();
        if (app && !killed) app->willTerminate();
        app.reset();
        list.reset();
        root.reset();
        window = std::make_shared<ui::Window>();
        NSHTTPServer::stopWorker();
        loop().drain();
        NSServer::setRootController(nullptr);
        setRootServices(nullptr);
        NSServer::setTcp(nullptr);
        NSServer::resetForTesting();
        NSServer::loadEnc();
        NSServer::loadPath();
        installServerClient();
        launch("127.0.0.1");
        advance(0.2);
        NSServer::setOutTime(1);
        waiter->m_iDishCount = 50;  // the server's counter, as the login brings it
        openListAsWaiter();
    }
    // The files that decide what a restart offers: the doubts and the desk's saved order, as they
    // stand on disk (none: no such file).
    using Disk = std::map<std::string, std::optional<std::string>>;
    Disk disk(const std::string& id) const {
        Disk d;
        for (const std::string& name : {std::string("DOUBTS.DAT"), id + ".ATD"})
            d[name] = platform::fs::readAll(dataFile(name), 1 << 20);
        return d;
    }
    // The disk put back as it stood: what a kill at that instant leaves. The writes the terminal
    // still had under way land first (a kill would have stopped them; left running, they would
    // land on the disk put back).
    void putBack(const Disk& d) {
        NSServer::finishSavedOrderWrites();
        for (const auto& [name, bytes] : d) {
            if (bytes) platform::fs::writeAtomically(dataFile(name), *bytes);
            else platform::fs::remove(dataFile(name));
        }
    }
    // How many lines the last request of that command carried.
    std::size_t carried(const std::string& command) const {
        auto all = sim.requestsFor(command);
        if (all.empty()) return 0;
        std::size_t n = 0;
        const std::string& raw = all.back().raw;
        for (auto at = raw.find("<row "); at != std::string::npos; at = raw.find("<row ", at + 1)) ++n;
        return n;
    }
    // Dish and quantity of each line, sorted: the desk as shown (sent lines) and as booked.
    std::vector<std::string> shownSent() {
        std::vector<std::string> shown;
        for (auto& l : lines())
            if (!l->isUnsent()) shown.push_back(l->caipID() + "x" + platform::fmt("%g", l->m_fQuantity));
        std::sort(shown.begin(), shown.end());
        return shown;
    }
    std::vector<std::string> booked(const std::string& id) {
        std::vector<std::string> on;
        const auto desk = sim.desk(id);
        for (auto& l : desk->lines) on.push_back(l.caipID + "x" + platform::fmt("%g", l.quantity));
        std::sort(on.begin(), on.end());
        return on;
    }
    std::size_t unsentCount() {
        return static_cast<std::size_t>(
            std::count_if(lines().begin(), lines().end(), [](auto& l) { return l->isUnsent(); }));
    }
    // Those desks of the floor free on the server, with nothing saved on the terminal.
    void freeDesks(std::initializer_list<std::size_t> which) {
        for (std::size_t i : which) {
            backoffice::SimDesk free = *sim.desk(deskID(i));
            free.state = "1";
            free.consumeID.clear();
            free.lines.clear();
            sim.setDesk(free);
            NSServer::delSaveDish(deskID(i));
        }
    }
    // The n-th desk open on the server with no lines, as another terminal opened it.
    void openOnServer(std::size_t n) {
        backoffice::SimDesk d = *sim.desk(deskID(n));
        d.state = "6";
        d.consumeID = "OPEN" + deskID(n);
        d.guests = 2;
        sim.setDesk(d);
    }
    // The first desk of the floor opened with two lines saved, and the doubts' file gone.
    void twoSavedLinesAndNoDoubtsFile() {
        freeDesks({0, 1});
        openDesk(0);
        lines() = {line(0), line(1)};
        NSServer::saveSelectDish0();
        NSServer::finishSavedOrderWrites();
        platform::fs::remove(dataFile("DOUBTS.DAT"));
        NSServer::forgetUnsureBookings();
    }
    void tapIfShown(const std::string& title) {
        if (ui::tapTitle(*window, title).ok) loop().drain();
    }
    struct StepCase {
        const char* name;
        std::size_t dish;  // the menu dish of the line the step moves or removes
        std::function<void()> before;
        std::function<void()> step;   // the tap that makes the step
        std::function<void()> after;  // what the waiter does after the restart: the next send
        bool removes = false;         // the step takes the line away
        std::function<void()> again = {};  // what the waiter does next while the disk still says no
    };
    std::vector<StepCase> stepCases();
    // A line of another waiter booked on the desk by another terminal.
    void anotherWaiterOrders(const std::string& id, std::size_t menuIndex, double quantity) {
        backoffice::SimDesk d = *sim.desk(id);
        backoffice::SimLine l;
        l.xfmxID = "OTHER" + platform::fmt("%i", static_cast<int>(d.lines.size()));
        l.caipID = *dish(menuIndex)->m_strID;
        l.quantity = quantity;
        l.price = "10";
        l.waiter = "0002";
        d.lines.push_back(l);
        sim.setDesk(d);
    }
};

// The operations that change several saved files: before each, what sets it up; its taps; and
// what the waiter does after a restart (the next send).
std::vector<Doubt::StepCase> Doubt::stepCases() {
    auto sentThenUnsent = [this](std::size_t sent, std::size_t unsent) {
        freeDesks({0, 1});
        openDesk(0);
        lines() = {line(sent)};
        ASSERT_TRUE(sendAll());
        lines().push_back(line(unsent));
        NSServer::saveSelectDish0();
        showDesk();
        closeAlerts();
    };
    auto sendAt = [this](std::size_t n) {
        pickDesk(n);
        if (root->numViewController) rootGuests("2");
        closeAlerts();
        sendAll();
        closeAlerts();
    };
    // The old desk picked first: a bill that left it is followed there.
    auto followThenSend = [=, this] {
        pickDesk(0);
        if (root->numViewController) {
            root->NumDlgCancel();
            advance(0.3);
        }
        closeAlerts();
        sendAt(1);
    };
    return {
        {"a transfer's swap", 1, [=, this] { sentThenUnsent(0, 1); }, [=, this] { transferTo(1); }, followThenSend},
        {"a late follow", 1,
         [=, this] {
             sentThenUnsent(0, 1);
             stalledTransferTo(1);
             closeAlerts();
             sim.clearFaults();
         },
         [=, this] { pickDesk(0); }, followThenSend, false,
         // The old desk picked again: a read while its file's removal waits for the disk.
         [=, this] {
             pickDesk(0);
             if (root->numViewController) {
                 root->NumDlgCancel();
                 advance(0.3);
             }
         }},
        {"an offline merge", 2,
         [=, this] {
             freeDesks({0, 1});
             auto offline = std::make_shared<NSDeskClass>();
             NSServer::getOutDesk()->clear();
             NSServer::getOutDesk()->push_back(offline);
             NSServer::setNowDesk(offline);
             offline->m_DishList = {line(2)};
             NSServer::saveSelectDish0();
             showDesk();
         },
         [=, this] {
             pickDesk(0);
             rootGuests("2");
             tapIfShown("是");  // not when the disk refused the opening's note
         },
         [=, this] { sendAt(0); }},
        {"removing the lines in doubt", 3,
         [=, this] {
             freeDesks({0, 1});
             openDesk(0);
             lines() = {line(3)};
             NSServer::saveSelectDish0();
             stalledSend(false);
             pickDesk(0);
             closeAlerts();
         },
         [=, this] {
             list->setSendIndex(-1);
             list->onSendCaip(std::nullopt, -1);
             tapIfShown("删除它们,只送其余");
         },
         [=, this] {
             sendAt(0);
             if (!alerts().empty()) tap("取消");  // asked about: not sent silently
         },
         true},
        {"a clear", 4,
         [=, this] {
             freeDesks({0, 1});
             openDesk(0);
             lines() = {line(4)};
             NSServer::saveSelectDish0();
             showDesk();
         },
         [=, this] {
             menu("清空桌台");
             tapIfShown("确定");
         },
         [=, this] { sendAt(0); }, true},
    };
}

// Every sequence: a desk with a dish on its bill, then that dish again and another go out and the
// reply never comes. Between the stall and the next send something happens; in the end the
// server holds each line once, the list shows what the server holds, and no unsent line is left.
TEST_F(Doubt, ASendInDoubtIsBookedOnceWhateverHappensBeforeTheNextSend) {
    struct Case {
        const char* name;
        bool booked;               // the server booked the request it never answered
        std::function<void(std::size_t desk)> between;
        // The refresh after the first send failed; the stalled send then carries only that dish
        // again, so the line accepted without its server id is all a guess would need.
        bool staleFirst = false;
        bool otherWaiter = false;  // another waiter orders the same dishes meanwhile
        bool removeThem = false;   // asked, the waiter removes the lines in doubt instead
    };
    const Case cases[] = {
        {"re-pick, booked", true, [&](std::size_t n) { pickDesk(n); }},
        {"re-pick, lost", false, [&](std::size_t n) { pickDesk(n); }},
        {"another desk, then this one", true, [&](std::size_t n) {
             openOnServer(n + 1);
             pickDesk(n + 1);
             pickDesk(n);
         }},
        {"closed and started again", true, [&](std::size_t n) { restart(false); pickDesk(n); }},
        {"killed and started again", true, [&](std::size_t n) { restart(true); pickDesk(n); }},
        {"killed, lost", false, [&](std::size_t n) { restart(true); pickDesk(n); }},
        {"killed, lost, removed", false, [&](std::size_t n) { restart(true); pickDesk(n); }, false, false, true},
        {"another waiter's order of the same dishes", false, [](std::size_t) {}, false, true},
        {"a view that was not current", false, [](std::size_t) {}, true},
    };
    const std::size_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on the first two desks of the floor, free and with nothing saved.
        freeDesks({n, n + 1});
        auto desk = openDesk(n);
        const std::string id = desk->m_strDeskID;
        lines() = {line(0)};
        if (c.staleFirst) refuseOnce("updatemenu");
        sendAll();
        closeAlerts();
        if (c.staleFirst) lines().push_back(line(0));
        else lines().insert(lines().end(), {line(0), line(1, 2)});
        const std::size_t stalled = c.staleFirst ? 1 : 2;
        sim.clearRecords();
        stall("adddish", c.booked);
        EXPECT_FALSE(sendAll());
        ASSERT_EQ(requests("adddish"), 1);
        closeAlerts();
        sim.clearFaults();
        if (c.otherWaiter) {
            anotherWaiterOrders(id, 0, 1);
            anotherWaiterOrders(id, 1, 2);
        }
        c.between(n);
        ASSERT_EQ(NSServer::getNowDesk()->m_strDeskID, id);
        closeAlerts();

        // The next send: what the server booked shows as sent and goes no more; what it does not
        // show waits, marked, and the waiter is asked before it goes.
        list->setSendIndex(-1);
        list->onSendCaip(std::string(UIDishLViewController::kNoLogin), -1);
        if (!c.booked) {
            EXPECT_EQ(unsentCount(), stalled) << "no line dropped on a guess";
            showDesk();
            int marked = 0;
            for (int r = 0; r < static_cast<int>(lines().size()); ++r) marked += rowText(r).ends_with("可能已下单");
            EXPECT_EQ(marked, static_cast<int>(stalled));
            if (!alertMessage().starts_with("上次送单")) {
                closeAlerts();
                list->onSendCaip(std::string(UIDishLViewController::kNoLogin), -1);
            }
            EXPECT_NE(alertMessage().find("可能已经下单"), std::string::npos) << alertMessage();
            EXPECT_EQ(requests("adddish"), 1);
            tap(c.removeThem ? "删除它们,只送其余" : "仍然送出");
        }
        closeAlerts();
        sendAll();  // nothing left to send: a refresh
        EXPECT_EQ(requests("adddish"), c.booked || c.removeThem ? 1 : 2);
        EXPECT_EQ(sim.desk(id)->lines.size(), 1 + (c.removeThem ? 0 : stalled) + (c.otherWaiter ? 2u : 0u));
        EXPECT_EQ(shownSent(), booked(id));
        EXPECT_EQ(unsentCount(), 0u);
        EXPECT_FALSE(NSServer::getUnsureBooking(id));
        closeAlerts();
    }
}

TEST_F(Doubt, TheGuestPadsSecondOKAfterAnUnansweredOpeningGoesOnWithTheOpenedDesk) {
    stall("opendesk", true);
    pickDesk(0);
    rootGuests("3");
    EXPECT_TRUE(root->numViewController) << "the pad stays";
    EXPECT_EQ(sim.desk(deskID(0))->state, "6");
    closeAlerts();
    sim.clearFaults();
    rootGuests("3");
    EXPECT_EQ(requests("opendesk"), 1) << "not opened a second time";
    EXPECT_FALSE(root->numViewController);
    EXPECT_EQ(NSServer::getNowDesk()->m_strDeskID, deskID(0));
    EXPECT_EQ(NSServer::getNowDesk()->m_strConsumeID, sim.desk(deskID(0))->consumeID);
    EXPECT_FALSE(NSServer::getUnsureBooking(deskID(0)));
}

TEST_F(Doubt, AnUnansweredReservationOpeningIsNotSentAgainWhenTheDeskIsPickedAgain) {
    backoffice::SimReservation booking;
    booking.consumeID = "YD001";
    booking.guests = 6;
    booking.deskIDs = {deskID(0)};
    sim.setReservation(booking);
    sim.clearRecords();
    stall("yudopen", true);
    pickDesk(0);
    ASSERT_TRUE(root->yudingViewController) << dump();
    tap("开台");
    advance(0.3);
    EXPECT_EQ(requests("yudopen"), 1);
    EXPECT_EQ(requests("deskdetail"), 1) << "only the pick's own read: the unanswered opening ends the tap";
    EXPECT_TRUE(NSServer::needsUnsureRead(deskID(0)));
    closeAlerts();
    sim.clearFaults();
    pickDesk(0);
    EXPECT_FALSE(root->yudingViewController) << "the server shows the desk open";
    EXPECT_EQ(requests("yudopen"), 1);
    EXPECT_EQ(NSServer::getNowDesk()->m_strConsumeID, sim.desk(deskID(0))->consumeID);
    EXPECT_FALSE(NSServer::getUnsureBooking(deskID(0)));
}

TEST_F(Doubt, AJoinReadsBothDesksAndAnUnansweredJoinLeavesBothInDoubt) {
    // The desk to join has a send in doubt that the server booked.
    auto other = openDesk(1);
    lines() = {line(2)};
    stalledSend(true);
    NSServer::saveSelectDish0();
    openDesk(0);
    lines() = {line(0)};
    ASSERT_TRUE(sendAll());
    showDesk();
    sim.clearRecords();

    auto join = [&] {
        advance(3.5);  // the message panel has cleared
        menu("并台");
        pick(room(1), false);
        pick(deskName(1));
        advance(0.3);
        tap("确定");
    };
    // The other desk is read when it is picked, before the join goes; the join itself goes
    // unanswered: it ends there, and both desks are read before they book again.
    stall("deskunion", true);
    join();
    EXPECT_TRUE(savedLines(deskID(1)).empty()) << "its booked line is no longer offered as unsent";
    EXPECT_EQ(requests("adddish"), 0);
    EXPECT_EQ(requests("deskunion"), 1);
    EXPECT_EQ(requests("updatemenu"), 0) << "no further exchange in the same tap";
    EXPECT_TRUE(NSServer::needsUnsureRead(deskID(0)));
    EXPECT_TRUE(NSServer::needsUnsureRead(deskID(1)));
    closeAlerts();
    sim.clearFaults();
    lines().push_back(line(3));
    EXPECT_FALSE(sendAll());
    EXPECT_EQ(requests("adddish"), 0);
    EXPECT_EQ(shownSent(), booked(deskID(0))) << "the joined lines show";
    EXPECT_EQ(sim.desk(deskID(0))->lines.size(), 2u);
}

TEST_F(Doubt, AfterAnUnansweredTransferTheListFollowsTheBillToTheDeskThatHoldsIt) {
    struct Case {
        const char* name;
        std::function<void()> next;  // what the waiter does after the stall
    } cases[] = {
        {"the next send", [&] { list->onSendCaip(std::string(UIDishLViewController::kNoLogin), -1); }},
        {"picking the old desk again", [&] { pickDesk(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freeDesks({0, 1});
        auto desk = openDesk(0);
        lines() = {line(0)};
        ASSERT_TRUE(sendAll());
        lines().push_back(line(1));  // unsent, it goes with the desk
        NSServer::saveSelectDish0();
        showDesk();
        sim.clearRecords();
        stalledTransferTo(1);
        EXPECT_EQ(requests("changedesk"), 1);
        EXPECT_EQ(sim.desk(deskID(1))->lines.size(), 1u) << "the server moved the bill";
        EXPECT_EQ(desk->m_strDeskID, deskID(0)) << "nothing is known yet";
        closeAlerts();
        sim.clearFaults();

        c.next();
        EXPECT_EQ(requests("adddish"), 0);
        EXPECT_EQ(requests("changedesk"), 1);
        EXPECT_EQ(NSServer::getNowDesk()->m_strDeskID, deskID(1));
        EXPECT_EQ(NSServer::getNowDesk()->m_strDeskName, deskName(1));
        EXPECT_FALSE(root->numViewController) << "no guests asked: the desk is open";
        EXPECT_NE(alertMessage().find(deskName(1)), std::string::npos) << alertMessage();
        EXPECT_EQ(shownSent(), booked(deskID(1)));
        EXPECT_EQ(unsentCount(), 1u) << "the unsent line went with the bill";
        EXPECT_EQ(savedLines(deskID(1)).size(), 1u);
        EXPECT_FALSE(NSServer::getUnsureBooking(deskID(0)));
        EXPECT_FALSE(NSServer::getUnsureBooking(deskID(1)));
        closeAlerts();
        ASSERT_TRUE(sendAll());
        EXPECT_EQ(sim.desk(deskID(1))->lines.size(), 2u);
        closeAlerts();
    }
}

TEST_F(Doubt, AnUnansweredGiftEndsTheTapAndTheDeskIsReadBeforeTheNextBooking) {
    openDesk(0);
    lines() = {line(0), line(1)};
    ASSERT_TRUE(sendAll());
    for (auto& l : lines()) l->m_bisChoose = true;
    showDesk();
    sim.clearRecords();
    stall("rebatedish", true);
    tap("赠送");
    pick("原因2");
    EXPECT_EQ(requests("rebatedish"), 1) << "the tap ends at the first unanswered gift";
    EXPECT_EQ(requests("updatemenu"), 0) << "no read in the same tap";
    closeAlerts();
    sim.clearFaults();
    advance(3.5);  // the message panel has cleared
    tap("赠送");
    pick("原因2");
    EXPECT_EQ(requests("rebatedish"), 1) << "read back first";
    EXPECT_EQ(requests("updatemenu"), 1);
    EXPECT_EQ(shownSent(), booked(NSServer::getNowDesk()->m_strDeskID));
}

// A kill at any instant books nothing twice: while the request waits (the disk as it stands then),
// or right after a read settled the doubt (closed or killed before anything else saved the desk).
TEST_F(Doubt, AKillWhileTheRequestWaitsOrAfterTheSettleBooksNothingTwice) {
    struct Case {
        const char* name;
        bool atTheSpinner;  // killed while the order waits; else after the read that settled it
        bool killed;        // else closed
    } cases[] = {
        {"killed at the spinner", true, true},
        {"closed right after the settle", false, false},
        {"killed right after the settle", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freeDesks({0});
        auto desk = openDesk(0);
        const std::string id = desk->m_strDeskID;
        lines() = {line(0), line(1, 2)};
        NSServer::saveSelectDish0();
        sim.clearRecords();
        Disk waiting;
        if (c.atTheSpinner) {
            // The server books it; what the disk holds while the terminal waits for the reply is
            // all a kill leaves.
            sim.overrideReply("adddish", [&](const backoffice::ReceivedRequest&) {
                waiting = disk(id);
                return std::nullopt;
            });
            ASSERT_TRUE(sendAll());
            sim.overrideReply("adddish", {});
            putBack(waiting);
            restart(true);
        } else {
            stalledSend(true);
            pickDesk(0);
            ASSERT_NE(alertMessage().find("服务器已收到"), std::string::npos) << alertMessage();
            restart(c.killed);
        }
        pickDesk(0);
        closeAlerts();
        sendAll();
        closeAlerts();
        EXPECT_EQ(requests("adddish"), 1);
        EXPECT_EQ(sim.desk(id)->lines.size(), 2u);
        EXPECT_EQ(shownSent(), booked(id));
        EXPECT_EQ(unsentCount(), 0u);
        EXPECT_FALSE(NSServer::getUnsureBooking(id));
    }
}

// The answers to the question do what they say, counted on the server's side: "取消" sends nothing
// and the line stays in doubt; "仍然送出" sends the whole send (the chosen lines, or every unsent
// line when none was chosen), the line in doubt with it, in one request; "删除它们,只送其余" removes
// the line in doubt and sends the rest of the send after the usual confirmation (nothing when only
// it was chosen). What the send did not mean stays unsent; what it meant is booked once.
TEST_F(Doubt, TheAnswersToTheDoubtQuestionSendTheSendTheyName) {
    enum Chosen { kNone, kDoubtAndOther, kOnlyDoubt };
    struct Case {
        const char* answer;
        Chosen chosen;
        const char* confirmation;         // the usual confirmation that comes before the send
        std::vector<std::size_t> booked;  // menu indexes of the lines on the server afterwards
        std::vector<std::size_t> unsent;  // menu indexes of the lines left unsent
    } cases[] = {
        {"取消", kDoubtAndOther, nullptr, {}, {0, 1, 2, 3}},
        {"取消", kNone, nullptr, {}, {0, 1, 2, 3}},
        {"仍然送出", kDoubtAndOther, nullptr, {0, 3}, {1, 2}},
        {"仍然送出", kNone, nullptr, {0, 1, 2, 3}, {}},
        {"删除它们,只送其余", kDoubtAndOther, "确定发送选中的1个菜品吗？", {3}, {1, 2}},
        {"删除它们,只送其余", kNone, "确定发送全部3个菜品吗？", {1, 2, 3}, {}},
        {"删除它们,只送其余", kOnlyDoubt, nullptr, {}, {1, 2, 3}},
    };
    auto ofDishes = [this](const std::vector<std::size_t>& menuIndexes) {
        std::vector<std::string> out;
        for (auto i : menuIndexes) out.push_back(*dish(i)->m_strID + "x1");
        std::sort(out.begin(), out.end());
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + (c.chosen == kNone ? ", none chosen" : c.chosen == kOnlyDoubt ? ", only it chosen" : ", chosen"));
        freeDesks({0});
        openDesk(0);
        const std::string id = deskID(0);
        // One line goes and is lost on the way; then three more wait beside it.
        lines() = {line(0)};
        stalledSend(false);
        pickDesk(0);
        closeAlerts();
        lines().insert(lines().end(), {line(1), line(2), line(3)});
        ASSERT_EQ(NSServer::unsureLines(*NSServer::getNowDesk()).size(), 1u);
        lines()[0]->m_bisChoose = c.chosen != kNone;
        lines()[3]->m_bisChoose = c.chosen == kDoubtAndOther;
        sim.clearRecords();
        list->onSendCaip(std::nullopt, -1);
        ASSERT_EQ(alerts().size(), 1u);
        ASSERT_TRUE(alertMessage().starts_with("上次送单")) << alertMessage();
        tap(c.answer);
        if (c.confirmation) {
            EXPECT_EQ(alertMessage(), c.confirmation) << "the usual confirmation";
            EXPECT_EQ(requests("adddish"), 0);
            tap("确定");
        }
        closeAlerts();
        EXPECT_EQ(requests("adddish"), c.booked.empty() ? 0 : 1) << "one send";
        EXPECT_EQ(booked(id), ofDishes(c.booked));
        std::vector<std::string> unsent;
        for (auto& l : lines())
            if (l->isUnsent()) unsent.push_back(l->caipID() + platform::fmt("x%g", l->m_fQuantity));
        std::sort(unsent.begin(), unsent.end());
        EXPECT_EQ(unsent, ofDishes(c.unsent));
        EXPECT_EQ(NSServer::unsureLines(*NSServer::getNowDesk()).size(), std::string(c.answer) == "取消" ? 1u : 0u);
    }
}

// A line in doubt is never changed without a word: each edit leaves it as it went and says why,
// with the line editor's reason, while a whole-desk change still reaches the other unsent line.
TEST_F(Doubt, EveryEditOfALineInDoubtLeavesItAsItWentAndSaysWhy) {
    // A taste under a kind of tastes: the picker opens the kind, then marks the taste.
    auto tastes = NSServer::getCaipDB()->m_kouws;
    ASSERT_GE(tastes->m_length, 3);
    ASSERT_EQ(tastes->m_pid[2], 1);
    // The line in doubt is of a dish that a category of its own (none under it) lists.
    std::string shownIn;
    std::size_t shownDish = 0;
    std::function<void(const NSCplbTreeList&)> findListed = [&](const NSCplbTreeList& nodes) {
        for (const auto& node : nodes) {
            if (!shownIn.empty()) return;
            if (!node->subCplbTrees.empty()) {
                findListed(node->subCplbTrees);
                continue;
            }
            if (node->caips.empty()) continue;
            const auto& all = NSServer::getCaipDB()->m_CaipArray;
            shownDish = static_cast<std::size_t>(std::find(all.begin(), all.end(), node->caips.front()) - all.begin());
            shownIn = node->cplb->m_strUid;
        }
    };
    findListed(NSServer::getCaipDB()->rootCplbTrees);
    ASSERT_FALSE(shownIn.empty());
    struct Case {
        const char* name;
        int mode;  // the serving mode the line in doubt went with
        std::function<void()> edit;
        std::function<bool(const NSDishClass& other)> otherChanged;  // none: a row's own edit
    };
    const std::string taste = tastes->m_code[2];
    auto tastesOf = [](const NSDishClass& l) { return l.m_KouwArray; };
    const Case cases[] = {
        {"the row's serving-mode button", 1, [&] { tapRow(0, Row::ServingMode); }, nullptr},
        {"全部即起", 1, [&] { menu("全部即起"); tap("确定"); },
         [](const NSDishClass& other) { return other.m_iType == 0; }},
        {"全部叫起", 0, [&] { menu("全部叫起"); tap("确定"); },
         [](const NSDishClass& other) { return other.m_iType == 1; }},
        {"整桌要求", 0, [&] {
             menu("整桌要求");
             pick(tastes->m_name[1], false);
             pick(tastes->m_name[2]);
         },
         [&](const NSDishClass& other) {
             auto now = tastesOf(other);
             return std::find(now.begin(), now.end(), taste) != now.end();
         }},
        // Last: the menu stays over the list.
        {"the dish menu tile's −", 0, [&] {
             // The menu opens at the category that lists the dish, as the welcome screen opens it.
             root->begin(shownIn);
             settle();
             ASSERT_TRUE(root->selectCaipViewController);
             auto& shown = root->selectCaipViewController->nowCplb()->caips;
             auto at = std::find(shown.begin(), shown.end(), dish(shownDish));
             ASSERT_NE(at, shown.end());
             auto tile = root->selectCaipViewController->tileAt(static_cast<int>(at - shown.begin()));
             ASSERT_TRUE(tile);
             auto r = ui::tapView(*window, *tile->cancelCaipB);
             ASSERT_TRUE(r.ok) << r.error << "\n" << dump();
             loop().drain();
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freeDesks({0});
        openDesk(0);
        auto inDoubt = line(shownDish, 2);
        inDoubt->m_iType = c.mode;
        lines() = {inDoubt};
        stalledSend(false);
        auto other = line(shownDish == 1 ? 2 : 1);
        other->m_iType = c.mode;
        lines().push_back(other);
        ASSERT_TRUE(NSServer::isUnsureLine(*NSServer::getNowDesk(), *inDoubt));
        showDesk();
        advance(3.5);  // the message panel has cleared
        const auto before = NSDishClass::initWithDish(*inDoubt);
        c.edit();
        ASSERT_EQ(lines().front(), inDoubt) << "still on the desk";
        EXPECT_EQ(inDoubt->m_iType, before->m_iType);
        EXPECT_EQ(inDoubt->m_fQuantity, before->m_fQuantity);
        EXPECT_EQ(tastesOf(*inDoubt), tastesOf(*before));
        EXPECT_NE(alertMessage().find("不能修改"), std::string::npos) << "the line editor's reason: " << alertMessage();
        if (c.otherChanged) {
            EXPECT_TRUE(c.otherChanged(*other)) << "the rest of the desk takes the change";
        }
        EXPECT_EQ(savedLines(deskID(0)).front()->m_iType, before->m_iType) << "nor changed on disk";
        closeAlerts();
    }
}

// A line that may already be on the server is not edited before that is settled or decided: an
// edit would be dropped without a word when the server shows the line as it went.
TEST_F(Doubt, ALineInDoubtIsNotEditedUntilSettledOrDecided) {
    for (bool took : {true, false}) {
        SCOPED_TRACE(took ? "booked" : "lost");
        freeDesks({0});
        openDesk(0);
        lines() = {line(0)};
        stalledSend(took);
        showDesk();
        advance(3.5);
        tapRow(0, Row::Modify);
        EXPECT_NE(alertMessage().find("不能修改"), std::string::npos) << alertMessage();
        EXPECT_FALSE(root->quickCaipViewController) << "no line editor opens";
        closeAlerts();
        pickDesk(0);
        closeAlerts();
        if (took) {
            EXPECT_EQ(unsentCount(), 0u);
            EXPECT_EQ(shownSent(), booked(deskID(0)));
        } else {
            // Still waiting for the waiter's word: still not to be edited.
            showDesk();
            advance(3.5);
            tapRow(0, Row::Modify);
            EXPECT_NE(alertMessage().find("不能修改"), std::string::npos) << alertMessage();
            closeAlerts();
        }
    }
}

// After another terminal cleared the desk and new guests opened it, the question says that the
// bill changed: what goes now is booked on the new guests' bill.
TEST_F(Doubt, TheQuestionSaysWhenTheBillChanged) {
    for (bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "cleared and reopened" : "same bill");
        freeDesks({0});
        openDesk(0);
        lines() = {line(0)};
        stalledSend(false);
        if (cleared) {
            freeDesks({0});
            NSServer::saveSelectDish0();  // the terminal still holds its unsent line
            openOnServer(0);
        }
        pickDesk(0);
        closeAlerts();
        list->onSendCaip(std::nullopt, -1);
        EXPECT_TRUE(alertMessage().find("上次送单") != std::string::npos) << alertMessage();
        EXPECT_EQ(alertMessage().find("换了账单") != std::string::npos, cleared) << alertMessage();
        closeAlerts();
    }
}

// A late follow of a bill moves only what left the old desk: a line ordered on the target since
// stays the target's and never lands in the free desk's file.
TEST_F(Doubt, ALateFollowMovesOnlyWhatLeftTheOldDesk) {
    freeDesks({0, 1});
    auto desk = openDesk(0);
    lines() = {line(0)};
    ASSERT_TRUE(sendAll());
    lines().push_back(line(1));  // unsent, it goes with the bill
    NSServer::saveSelectDish0();
    showDesk();
    stalledTransferTo(1);
    closeAlerts();
    sim.clearFaults();

    // The waiter goes to the desk that holds the bill and orders there: one line sent, one kept.
    pickDesk(1);
    closeAlerts();
    ASSERT_EQ(NSServer::getNowDesk()->m_strDeskID, deskID(1));
    lines().push_back(line(2));
    ASSERT_TRUE(sendAll());
    closeAlerts();
    lines().push_back(line(3));
    NSServer::saveSelectDish0();

    // While the target cannot be read, nothing moves and the doubt stays.
    sim.overrideReply("deskdetail", [&](const backoffice::ReceivedRequest& r) -> std::optional<std::string> {
        if (r.field("deskid") != deskID(1)) return std::nullopt;
        return backoffice::BackOfficeSim::errorReplyText("稍后再试");
    });
    pickDesk(0);
    sim.overrideReply("deskdetail", {});
    EXPECT_TRUE(root->selectViewController) << "the desk does not open: its bill is not known";
    EXPECT_FALSE(root->numViewController);
    EXPECT_TRUE(NSServer::needsUnsureRead(deskID(0)));
    EXPECT_EQ(savedLines(deskID(0)).size(), 1u);
    closeAlerts();
    root->SelectDlgCancel();
    advance(0.3);

    // Picking the old desk follows the bill back to the target, with the old desk's unsent line.
    pickDesk(0);
    EXPECT_EQ(NSServer::getNowDesk()->m_strDeskID, deskID(1));
    closeAlerts();
    auto dishes = [](const std::vector<std::shared_ptr<NSDishClass>>& ls) {
        std::vector<std::string> ids;
        for (auto& l : ls) ids.push_back(l->caipID());
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    std::vector<std::string> expected = {*dish(1)->m_strID, *dish(3)->m_strID};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dishes(savedLines(deskID(1))), expected);
    EXPECT_TRUE(savedLines(deskID(0)).empty()) << "nothing lands in the free desk's file";
    EXPECT_EQ(shownSent(), booked(deskID(1)));
    EXPECT_FALSE(NSServer::getUnsureBooking(deskID(0)));
}

// A number that went out is never handed out again on this device, even when the server never
// saw it: its login counter is behind, and a new line with the same number would be taken for it.
TEST_F(Doubt, ALineNumberThatWentOutIsNeverHandedOutAgain) {
    openDesk(0);
    lines() = {line(0)};
    stalledSend(false);
    const std::string lost = lines()[0]->m_struid;
    restart(true);
    // The server never saw that number: its counter hands it out.
    backoffice::LoginOptions options;
    options.dishCount = platform::leadingInt(lost);
    sim.setLoginOptions(options);
    waiter->m_iDishCount = -1;
    waiter->m_strPassword = "123";
    ASSERT_EQ(NSServer().login(*waiter), 0);
    EXPECT_GT(waiter->m_iDishCount, platform::leadingInt(lost));
    pickDesk(0);
    closeAlerts();
    lines().push_back(line(1));
    std::vector<std::string> uids;
    for (auto& l : lines())
        if (l->isUnsent() && l->m_struid != "-1") uids.push_back(l->m_struid);
    EXPECT_EQ(uids, std::vector<std::string>{lost});
    // The new line's number, given at the send, is another.
    list->onSendCaip(std::nullopt, -1);
    tap("删除它们,只送其余");
    tap("确定");
    closeAlerts();
    auto sent = sim.requestsFor("adddish");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().raw.find("uid=\"" + lost + "\""), std::string::npos) << sent.back().raw;
    EXPECT_EQ(carried("adddish"), 1u);
}

// One alert at a time along a send that picks, merges and asks: the read's word stays on the
// message panel while the merge question is up, and the doubt question comes after it.
TEST_F(Doubt, OneAlertAtATimeAlongASendThatPicksMergesAndAsks) {
    openDesk(0);
    lines() = {line(0)};
    stalledSend(false);
    NSServer::saveSelectDish0();
    // An offline order goes to that desk.
    auto offline = std::make_shared<NSDeskClass>();
    NSServer::getOutDesk()->push_back(offline);
    NSServer::setNowDesk(offline);
    offline->m_DishList = {line(2)};
    advance(3.5);
    sendAll();
    advance(0.3);
    pickOnRoot(room(0));
    pickOnRoot(deskName(0));
    tapButton(*root->selectViewController->m_panel, *root->selectViewController->m_btOK);
    advance(0.3);
    ASSERT_EQ(alerts().size(), 1u) << dump();
    EXPECT_EQ(alertMessage(), "是否将离线点的菜并入" + deskName(0) + "？");
    ASSERT_TRUE(panelText());
    EXPECT_NE(panelText()->find("可能已下单"), std::string::npos) << *panelText();
    tap("是");
    advance(0.3);
    ASSERT_EQ(alerts().size(), 1u) << dump();
    EXPECT_TRUE(alertMessage().starts_with("上次送单")) << alertMessage();
}

// Every step that changes two saved files is one step for a kill: the disk as it stood before each
// write of the step, and after its last, put back and started again, holds each unsent line on
// exactly one desk (a line the waiter removed: gone, or still in doubt to be asked about), and the
// next send books nothing twice.
// With the record's writes refused alone (the files' writes going through), no file moves: a
// step never starts without its record.
TEST_F(Doubt, AKillAtAnyInstantOfAStepLeavesEachLineOnOneDeskAndBooksItOnce) {
    for (bool recordRefused : {false, true}) {
        for (const auto& c : stepCases()) {
            SCOPED_TRACE(testing::Message() << c.name << (recordRefused ? ", the record's writes refused" : ""));
            restart(true);
            c.before();
            std::vector<Files> instants;
            NSServer::setSavedStepWatcher([&] { instants.push_back(savedFiles(false)); });
            if (recordRefused) platform::fs::refuseWrites(platform::fs::RefusedWrites::Every, 0, "DOUBTS.DAT");
            c.step();
            NSServer::setSavedStepWatcher({});
            platform::fs::refuseWrites(platform::fs::RefusedWrites::None);
            instants.push_back(savedFiles(false));  // as the step left it
            closeAlerts();
            if (!recordRefused) {
                ASSERT_GE(instants.size(), 5u) << "a step: its note, two files or one, its end";
            }
            const std::string caipID = *dish(c.dish)->m_strID;
            const backoffice::SimDesk server[] = {*sim.desk(deskID(0)), *sim.desk(deskID(1))};
            for (std::size_t i = 0; i < instants.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "killed before write " << i);
                for (const auto& d : server) sim.setDesk(d);
                // What the last run still had under way lands first: a kill would have stopped it.
                NSServer::finishSavedOrderWrites();
                putBackFiles(instants[i]);
                restart(true);
                NSServer::finishSavedOrderWrites();
                const int saved = savedCount(caipID);
                if (c.removes) EXPECT_LE(saved, 1);
                else EXPECT_EQ(saved, 1) << "on exactly one desk";
                sim.clearRecords();
                c.after();
                if (c.removes && recordRefused) {
                    // No step started: the line may still be there, and is sent once.
                    EXPECT_LE(bookedCount(caipID) + savedCount(caipID), 1);
                } else if (c.removes) {
                    EXPECT_EQ(bookedCount(caipID), 0) << "a line taken away is never sent silently";
                    EXPECT_TRUE(savedCount(caipID) == 0 || !NSServer::unsureLines(*NSServer::getNowDesk()).empty())
                        << "gone, or still asked about";
                } else {
                    // Booked once and saved no more, or (an offline order the step never reached)
                    // still saved and not booked: never lost, never twice.
                    EXPECT_EQ(bookedCount(caipID) + savedCount(caipID), 1);
                }
                closeAlerts();
            }
        }
    }
}

// A booking whose note cannot be written does not go: the waiter is told why, and the lines stay
// unsent for a send once the disk takes it.
TEST_F(Doubt, ABookingThatCannotBeNotedDoesNotGo) {
    twoSavedLinesAndNoDoubtsFile();
    ASSERT_TRUE(platform::fs::createFolder(dataFile("DOUBTS.DAT")));  // no file can be written there
    sim.clearRecords();
    EXPECT_FALSE(sendAll());
    EXPECT_EQ(requests("adddish"), 0);
    EXPECT_TRUE(reads("没有发送到服务器"));
    EXPECT_EQ(unsentCount(), 2u);
    EXPECT_FALSE(NSServer::getUnsureBooking(deskID(0)));

    // Refused again while no connection comes: that failure is this send's, and once the folder
    // is gone and the server answers, the next send's note lands and it goes.
    closeAlerts();
    advance(3.5);
    NSServer::setIP("127.0.0.2");  // nothing listens there
    EXPECT_FALSE(sendAll());
    NSServer::setIP("127.0.0.1");
    EXPECT_EQ(requests("adddish"), 0);
    platform::fs::remove(dataFile("DOUBTS.DAT"));
    closeAlerts();
    advance(3.5);
    ASSERT_TRUE(sendAll());
    EXPECT_EQ(requests("adddish"), 1);
    EXPECT_EQ(sim.desk(deskID(0))->lines.size(), 2u);

    // A start that finds the folder says so before any booking is tried.
    platform::fs::remove(dataFile("DOUBTS.DAT"));
    ASSERT_TRUE(platform::fs::createFolder(dataFile("DOUBTS.DAT")));
    restart(true);
    EXPECT_TRUE(reads("DOUBTS.DAT不是文件"));
    platform::fs::remove(dataFile("DOUBTS.DAT"));
}

// A disk that says no from its k-th write on (every write, or only those that make or grow a
// file, as a full disk does), at every k of each operation that saves: on the disk as it is
// left, every line stands once; the waiter is told whenever the disk is behind what memory
// holds; and after a restart with room, the next send books each line once.
TEST_F(Doubt, ADiskThatSaysNoLeavesEachLineOnceTellsTheWaiterAndBooksItOnceLater) {
    auto cases = stepCases();
    // The waiter deletes a line (its save refused, as the disk fills) and sends the other.
    cases.push_back({"an edit then a send", 1,
                     [this] {
                         freeDesks({0, 1});
                         openDesk(0);
                         lines() = {line(5), line(1)};
                         NSServer::saveSelectDish0();
                         showDesk();
                     },
                     [this] {
                         NSServer().deleteCaip(lines().front());
                         sendAll();
                     },
                     [this] {
                         pickDesk(0);
                         closeAlerts();
                         sendAll();
                         if (!alerts().empty()) tap("取消");  // asked about: not sent silently
                     }});
    using platform::fs::RefusedWrites;
    quickStalls = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string caipID = *dish(c.dish)->m_strID;
        // How many writes the operation makes on a disk that takes them all.
        restart(true);
        c.before();
        platform::fs::refuseWrites(RefusedWrites::None);
        c.step();
        NSServer::finishSavedOrderWrites();
        const int writes = platform::fs::writesCounted();
        closeAlerts();
        ASSERT_GT(writes, 0);
        for (RefusedWrites refused : {RefusedWrites::Every, RefusedWrites::Growing}) {
            for (int k = 0; k < writes; ++k) {
                SCOPED_TRACE(testing::Message() << (refused == RefusedWrites::Every ? "every write" : "growing writes")
                                                << " refused from write " << k);
                restart(true);  // a terminal fresh from the disk the last one left
                c.before();
                closeAlerts();
                advance(3.5);  // the message panel has cleared
                platform::fs::refuseWrites(refused, k);
                c.step();
                // What the writer's thread tells is posted by the time its writes are done.
                NSServer::isSavedStateBehind();
                // One message at a time, whole: a warning never waits cut short on the panel
                // under an alert, and never stands beside a success.
                advance(1.5);
                EXPECT_EQ(panelText().value_or("").find("本机存储"), std::string::npos) << *panelText();
                const auto read = readMessages();
                auto anyReads = [&read](const char* part) {
                    return std::any_of(read.begin(), read.end(), [&](const std::string& m) { return m.find(part) != std::string::npos; });
                };
                bool told = anyReads("本机存储");
                EXPECT_FALSE(told && anyReads("转台成功"));
                if (c.again) {
                    c.again();
                    told = reads("本机存储") || told;
                }
                const bool behind = NSServer::isSavedStateBehind();
                const Files left = savedFiles(false);
                platform::fs::refuseWrites(RefusedWrites::None);
                if (behind) {
                    EXPECT_TRUE(told) << "the disk is behind: the waiter hears of it";
                }
                closeAlerts();
                // A kill now, then a start with room, which finishes a step the disk holds.
                const backoffice::SimDesk server[] = {*sim.desk(deskID(0)), *sim.desk(deskID(1))};
                putBackFiles(left);
                restart(true);
                for (const auto& d : server) sim.setDesk(d);
                EXPECT_LE(savedCount(caipID), 1) << "never on two desks";
                c.after();
                closeAlerts();
                // Booked once and saved no more, or still saved and not booked: never twice, and
                // never lost (a line taken away: gone, or still there when the disk refused its
                // removal, and the waiter was told).
                const int kept = bookedCount(caipID) + savedCount(caipID);
                EXPECT_TRUE(c.removes ? kept <= 1 : kept == 1) << kept << " booked or saved";
            }
        }
    }
}

// The doubts' file damaged while a send waits in doubt (the server booked it, the reply never
// came): a slot still whole is read; when the newest record may be gone, the waiter is told and
// every desk with saved unsent lines is read back and asked about before anything of it goes.
// Read on a full disk, the doubt is still there at the start after.
TEST_F(Doubt, ADamagedNoteIsNeverForgottenSilently) {
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        bool told;
        bool fullDiskFirst = false;  // the first start after the damage finds the disk full
    };
    auto slotBytes = [](const std::string& b) {
        std::size_t size = 0;
        for (int i = 0; i < 8; ++i) size |= static_cast<std::size_t>(static_cast<unsigned char>(b[24 + i])) << (8 * i);
        return size;
    };
    const Case cases[] = {
        {"one byte short", [](std::string& b) { b.pop_back(); }, false},
        {"cut to half", [](std::string& b) { b.resize(b.size() / 2); }, true},
        {"both slots spoiled",
         [&](std::string& b) {
             b[41] ^= 0x5a;
             b[slotBytes(b) + 41] ^= 0x5a;
         },
         true},
        {"512 bytes zeroed in the middle, over the newest slot",
         [](std::string& b) { std::fill_n(b.begin() + static_cast<long>(b.size() / 2 - 256), 512, '\0'); }, true},
        {"the older slot spoiled in place", [](std::string& b) { b[41] ^= 0x5a; }, true},
        {"both slots spoiled, read on a full disk",
         [&](std::string& b) {
             b[41] ^= 0x5a;
             b[slotBytes(b) + 41] ^= 0x5a;
         },
         true, true},
        {"cut to half, read on a full disk", [](std::string& b) { b.resize(b.size() / 2); }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        twoSavedLinesAndNoDoubtsFile();
        // The note goes to the second slot: the first then holds the record from before it.
        platform::fs::SlotFile(dataFile("DOUBTS.DAT")).write("<doubts/>", true);
        NSServer::forgetUnsureBookings();
        stalledSend(true);
        ASSERT_EQ(bookedCount(*dish(0)->m_strID), 1);
        NSServer::finishSavedOrderWrites();
        auto bytes = *platform::fs::readAll(dataFile("DOUBTS.DAT"));
        c.damage(bytes);
        ASSERT_TRUE(platform::fs::writeAtomically(dataFile("DOUBTS.DAT"), bytes));
        if (c.fullDiskFirst) {
            platform::fs::refuseWrites(platform::fs::RefusedWrites::Growing);
            restart(true);
            EXPECT_TRUE(reads("送单记录已损坏"));
            platform::fs::refuseWrites(platform::fs::RefusedWrites::None);
        }
        restart(true);
        EXPECT_EQ(reads("送单记录已损坏"), c.told);
        closeAlerts();
        pickDesk(0);
        closeAlerts();
        sim.clearRecords();
        sendAll();
        if (!alerts().empty()) tap("取消");  // asked about: not sent silently
        closeAlerts();
        EXPECT_EQ(requests("adddish"), 0) << "nothing of the send in doubt goes again";
        for (std::size_t d : {0u, 1u}) EXPECT_EQ(bookedCount(*dish(d)->m_strID), 1);
    }
}

// A folder where one desk's saved order would be blocks that desk only: the waiter is told which at
// the start and when the desk is picked or saved, nothing waits for the disk, and every other desk
// books as usual.
TEST_F(Doubt, AFolderUnderADesksNameBlocksThatDeskOnly) {
    freeDesks({0, 1});
    const std::string blocked = deskID(1) + ".ATD";
    ASSERT_TRUE(platform::fs::createFolder(dataFile(blocked)));
    restart(true);
    EXPECT_TRUE(reads(blocked + "不是文件")) << "told at the start";
    pickDesk(1);
    EXPECT_TRUE(reads(blocked + "不是文件")) << "told when the desk is picked";
    if (root->numViewController) rootGuests("2");
    lines().push_back(line(1));
    EXPECT_FALSE(NSServer::saveSelectDish0());
    EXPECT_FALSE(NSServer::isSavedStateBehind()) << "nothing waits for a file that cannot be";
    closeAlerts();

    pickDesk(0);
    if (root->numViewController) rootGuests("2");
    closeAlerts();
    ASSERT_EQ(NSServer::getNowDesk()->m_strDeskID, deskID(0));
    lines().push_back(line(0));
    ASSERT_TRUE(NSServer::saveSelectDish0());
    sim.clearRecords();
    EXPECT_TRUE(sendAll());
    EXPECT_EQ(requests("adddish"), 1);
    EXPECT_TRUE(platform::fs::isFolder(dataFile(blocked))) << "left as it is";
}

// A close tries once more what the disk refused: with room back, the edit is kept; still
// refused, the waiter is told before the window goes what closing loses, and a second close goes.
TEST_F(Doubt, ACloseSavesWhatWaitsOrSaysWhatItLoses) {
    using platform::fs::RefusedWrites;
    for (bool roomBack : {true, false}) {
        SCOPED_TRACE(roomBack ? "room back before the close" : "the disk still full");
        restart(true);
        freeDesks({0, 1});
        openDesk(0);
        lines() = {line(0)};
        ASSERT_TRUE(NSServer::saveSelectDish0());
        platform::fs::refuseWrites(RefusedWrites::Growing);
        lines().push_back(line(1));
        EXPECT_FALSE(NSServer::saveSelectDish0());
        EXPECT_TRUE(reads("本机存储"));
        if (roomBack) {
            platform::fs::refuseWrites(RefusedWrites::None);
        } else {
            EXPECT_FALSE(app->shouldTerminate()) << "the window stays while the waiter reads why";
            EXPECT_TRUE(reads("现在关闭会丢失"));
            EXPECT_TRUE(app->shouldTerminate()) << "the next close goes";
        }
        restart(false);
        platform::fs::refuseWrites(RefusedWrites::None);
        EXPECT_EQ(savedLines(deskID(0)).size(), roomBack ? 2u : 1u) << "what the disk took, and no more";
    }
}

}  // namespace
