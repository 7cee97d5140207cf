// Requests about the kitchen and the service: hasten with a reason, mark served, weigh an
// estimated line, call, and the tablet sync that takes the server's copy of the order.

#include "OrderListFixture.h"
#include "platform/foundation/FileSystem.h"

namespace {

// Each test opens a desk through the fixture, drives the order list as a waiter would, and checks
// the requests the back-office simulator received and the alerts that followed.
class Kitchen : public OrderListFixture {
protected:
    // Three sent lines, all chosen.
    void threeSentLines() {
        // The lines are sent before anything else so that each one carries a server line id. Every
        // line is then chosen, so the menu entries below act on all three.
        openDesk();
        lines() = {line(0), line(1), line(2)};
        ASSERT_TRUE(sendAll());
        for (auto& l : lines()) l->m_bisChoose = true;
        showDesk();
    }
};

TEST_F(Kitchen, HastenNamesTheChosenLinesSendsTheReasonAndReports) {
    threeSentLines();
    menu("催菜知会");
    // The picker title is the desk name followed by the chosen lines' names, joined by commas in
    // list order.
    const std::string names = lines()[0]->m_strCaipName + "," + lines()[1]->m_strCaipName + "," +
                              lines()[2]->m_strCaipName;
    EXPECT_EQ(picker().m_title->text(), deskName(0) + " 催菜：" + names);
    pick("原因3");
    // One hasten request goes out per chosen line. The picked reason travels in msg and the line's
    // server id in xiaofmxid.
    auto hasten = sim.requestsFor("hasten");
    ASSERT_EQ(hasten.size(), 3u);
    // A reason from the noted list is sent with type "03". The next test sends "3" for a built-in
    // reason.
    EXPECT_EQ(hasten[0].field("type"), "03");
    EXPECT_EQ(hasten[0].field("msg"), "原因3");
    EXPECT_EQ(hasten[2].field("xiaofmxid"), lines()[2]->m_strXfmxID);
    EXPECT_EQ(alertMessage(), deskName(0) + " 已通知厨房：原因3");
    tap("确定");
    // Dismissing the report refreshes the list, and the server had set state 2 on each hastened
    // line.
    EXPECT_EQ(lines()[0]->m_iState, 2) << "refreshed: the server marked them hastened";
    // Advancing lets the picker's dismissal finish before the entry is opened again.
    advance(0.3);

    // With no sent line chosen nothing goes, and the waiter is not told that the kitchen heard.
    for (auto& l : lines()) l->m_bisChoose = false;
    menu("催菜知会");
    pick("原因3");
    EXPECT_EQ(requests("hasten"), 3);
    EXPECT_EQ(alertMessage(), "没有选中已下单的菜品,没有发送");
}

TEST_F(Kitchen, WithoutHastenNotesTheBuiltInReasonsAreOfferedAndCode3ReportsAHasten) {
    threeSentLines();
    // Changing every reason from index 1 on that has state "03" leaves the tree without one. The
    // entry then offers its built-in list of nine.
    auto reasons = NSServer::getCaipDB()->m_Tuidyy;
    for (int r = 1; r < reasons->m_length; ++r)
        if (reasons->m_state[r] == "03") reasons->m_state[r] = "01";
    menu("催菜知会");
    ASSERT_EQ(picker().m_tree->m_length, 9);
    EXPECT_EQ(picker().m_tree->m_code[1], "2");
    pick("催菜");
    // The built-in reason is sent as "3", and the report's wording differs from the noted case.
    EXPECT_EQ(sim.requestsFor("hasten").back().field("type"), "3");
    EXPECT_EQ(alertMessage(), deskName(0) + " 催菜已发送：催菜");
}

TEST_F(Kitchen, HastenStopsAtAFullyReturnedLineAndOutsideWaiterModeIsRefused) {
    threeSentLines();
    // The second line has a return of its whole quantity beside it.
    auto back = NSDishClass::initWithDish(*lines()[1]);
    back->m_fQuantity = -1;
    back->m_iState = 1;
    lines().push_back(back);
    menu("催菜知会");
    pick("原因3");
    // Only the first line's request goes out. The walk stops at the returned second line, so the
    // third is never sent and no report is shown.
    EXPECT_EQ(requests("hasten"), 1);
    EXPECT_TRUE(alerts().empty()) << "no report after a stop";
    advance(0.3);
    // After the stop the picker still closes.
    EXPECT_FALSE(list->selectViewController);

    // Outside waiter mode onNote refuses with this message instead of opening the picker.
    NSServer::setIsWaiterUser(false);
    list->onNote();
    EXPECT_EQ(alertMessage(), "请先登录服务员");
}

TEST_F(Kitchen, MarkServedGoesOnPastARefusalAndSkipsLinesWithoutState) {
    threeSentLines();
    const std::string first = lines()[0]->m_strXfmxID;
    // The first line's request gets an error reply. Returning nullopt leaves the simulator's usual
    // reply for every other line.
    sim.overrideReply("hasten", [first](const backoffice::ReceivedRequest& r) -> std::optional<std::string> {
        if (r.field("xiaofmxid") == first) return backoffice::BackOfficeSim::errorReplyText("已划菜");
        return std::nullopt;
    });
    // State 0 gives the third line no state, so mark served skips it.
    lines()[2]->m_iState = 0;
    menu("划菜");
    auto served = sim.requestsFor("hasten");
    // Two requests go out, the refused first and the second, so a refusal does not end the walk.
    ASSERT_EQ(served.size(), 2u);
    EXPECT_EQ(served[1].field("type"), "2");
    EXPECT_EQ(served[1].field("msg"), "划菜");
    // The refresh brings back state 3 for the line the server accepted.
    EXPECT_EQ(lines()[1]->m_iState, 3);
}

TEST_F(Kitchen, WeighingCorrectsAnEstimatedQuantityAfterAConfirmation) {
    openDesk();
    // This line starts with a quantity of 2.5, and m_iVarQty 1 marks it estimated until it is
    // weighed.
    auto fish = line(0, 2.5);
    fish->m_iVarQty = 1;
    lines() = {fish};
    ASSERT_TRUE(sendAll());
    // Sending keeps the estimate mark.
    ASSERT_EQ(lines()[0]->m_iVarQty, 1);
    showDesk();
    tapRow(0, Row::Weigh);
    ASSERT_TRUE(list->numViewController);
    // The pad opens with tag 86 and the current quantity as its text.
    EXPECT_EQ(list->numViewController->m_tag, 86);
    EXPECT_EQ(list->numViewController->m_strNum, "2.5");
    // Nothing typed is no weight: refused like a negative one.
    pad("");
    EXPECT_EQ(alertMessage(), "重量不能小于0");
    tap("确定");
    // After the refusal is dismissed, the pad stays open for another try.
    ASSERT_TRUE(list->numViewController);
    pad("1.8");
    EXPECT_EQ(alertMessage(), "确定将" + fish->m_strCaipName + "的数量改为1.8吗？");
    tap("确定");
    // The confirmed weight goes out as modifyqty, with the line id in param1 and the typed text in
    // param2.
    auto modify = sim.requestsFor("modifyqty");
    ASSERT_EQ(modify.size(), 1u);
    EXPECT_EQ(modify[0].field("param1"), lines()[0]->m_strXfmxID);
    EXPECT_EQ(modify[0].field("param2"), "1.8");
    EXPECT_FLOAT_EQ(lines()[0]->m_fQuantity, 1.8f);
    // Weighing clears the mark, so the row shows the weight without the estimate sign.
    EXPECT_EQ(lines()[0]->m_iVarQty, 0);
    EXPECT_NE(rowText(0).find("|1.8"), std::string::npos) << rowText(0);
    EXPECT_EQ(rowText(0).find("约"), std::string::npos);

    // The server keeps the line weighed: the next refresh, and the desk read afresh after a
    // restart, bring the weight back without the estimate.
    advance(0.3);
    tap("送单");
    // The three refreshes are the one after the send, the one after the weigh, and the one from
    // this tap.
    ASSERT_EQ(requests("updatemenu"), 3) << "after the send, after the weigh, and now";
    EXPECT_FLOAT_EQ(lines()[0]->m_fQuantity, 1.8f);
    EXPECT_EQ(lines()[0]->m_iVarQty, 0);
    EXPECT_EQ(rowText(0).find("约"), std::string::npos) << rowText(0);
    // A new desk object holding only the id is filled from the server by XDeskDetail. This shows
    // the cleared mark was stored on the server, not only in memory.
    auto reread = std::make_shared<NSDeskClass>();
    reread->m_strDeskID = NSServer::getNowDesk()->m_strDeskID;
    ASSERT_TRUE(NSServer().XDeskDetail(*reread));
    ASSERT_EQ(reread->m_DishList.size(), 1u);
    EXPECT_EQ(reread->m_DishList[0]->m_iVarQty, 0);
}

TEST_F(Kitchen, AWeighedLineShowsTheAmountTheServerBookedForItsWeight) {
    auto desk = openDesk();
    // Estimated lines with their surcharges as the line editor leaves them: amounts for the whole
    // line, whatever it weighs. A weighed line costs its weight at the dish's price, and its
    // surcharges once.
    struct Case {
        Surcharged estimated;
        const char* weight;
    } cases[] = {
        {{0, 0.5f, 1, 10, 0}, "0.8"},  // a flat cooking-method surcharge
        {{1, 1.2f, 2, 5, 0}, "1.5"},   // a method counted twice
        {{2, 2, 0, 0, 8}, "1.6"},      // a manual surcharge
        {{3, 1, 1, 4, 3}, "1.25"},     // both
        {{4, 3, 0, 0, 0}, "2.6"},      // nothing added
    };
    for (const auto& c : cases) {
        lines().push_back(surchargedLine(c.estimated));
        // Every line is marked estimated before the send, so each row offers the weigh button.
        lines().back()->m_iVarQty = 4;
    }
    ASSERT_TRUE(sendAll());
    ASSERT_EQ(lines().size(), std::size(cases));
    showDesk();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        tapRow(i, Row::Weigh);
        pad(cases[i].weight);
        tap("确定");
        // Advancing lets each pad and alert close before the next row is tapped.
        advance(0.3);
    }
    ASSERT_EQ(requests("modifyqty"), static_cast<int>(std::size(cases)));
    std::vector<float> weighed;
    for (std::size_t i = 0; i < lines().size(); ++i) {
        const auto& e = cases[i].estimated;
        // The booked amount is the dish price times the weight, plus the method price times its
        // count, plus the manual amount. For example, at a price of 20 the second case gives 20 ×
        // 1.5 + 5 × 2 + 0 = 40.
        const float booked = static_cast<float>(platform::leadingDouble(dish(e.dish)->m_strPrice) *
                                                platform::leadingDouble(cases[i].weight)) +
                             e.methodPrice * static_cast<float>(e.methodCount) + e.manual;
        // Formatting with %g gives the quantity back as typed, so a weight of 1.25 reads "1.25".
        EXPECT_EQ(platform::fmt("%g", lines()[i]->m_fQuantity), cases[i].weight) << i;
        EXPECT_NEAR(lines()[i]->GetPrice(), booked, 0.01f) << "line " << i << " weighed " << cases[i].weight;
        weighed.push_back(lines()[i]->GetPrice());
        EXPECT_TRUE(rowShowsAmount(static_cast<int>(i), weighed.back()));
    }
    const float total = desk->GetAllDishPrice();
    const std::string header = list->lb_money->text();
    ASSERT_EQ(header, platform::fmt("%g", total));

    const int refreshes = requests("updatemenu");
    tap("送单");
    // With nothing unsent, the tap only refreshes, once. The lines that come back must keep their
    // weights and amounts.
    ASSERT_EQ(requests("updatemenu"), refreshes + 1);
    ASSERT_EQ(lines().size(), std::size(cases));
    for (std::size_t i = 0; i < lines().size(); ++i) {
        EXPECT_EQ(platform::fmt("%g", lines()[i]->m_fQuantity), cases[i].weight) << i;
        EXPECT_FLOAT_EQ(lines()[i]->GetPrice(), weighed[i]) << "line " << i << " weighed " << cases[i].weight;
        EXPECT_TRUE(rowShowsAmount(static_cast<int>(i), weighed[i]));
    }
    EXPECT_FLOAT_EQ(desk->GetAllDishPrice(), total);
    EXPECT_EQ(list->lb_money->text(), header) << "the total a waiter quotes after weighing is the bill's";
}

TEST_F(Kitchen, TheCallButtonCallsForTheDesk) {
    auto desk = openDesk();
    showDesk();
    tap("呼叫");
    auto calls = sim.requestsFor("call");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].field("deskid"), desk->m_strDeskID);
    // The waiter id is "0001", the same id that pasted lines take in the line operation tests.
    EXPECT_EQ(calls[0].field("waiterid"), "0001");
}

TEST_F(Kitchen, TabletSyncTakesTheServersCopyOnlyOnceItCame) {
    auto desk = openDesk();
    auto sent = line(0);
    lines() = {sent};
    ASSERT_TRUE(sendAll());
    auto mine = line(1);
    lines().push_back(mine);
    // The server's copy of the desk's order: one unsent line of another dish.
    {
        auto copy = std::make_shared<NSDeskClass>();
        copy->m_strDeskID = desk->m_strDeskID;
        copy->m_iClientNum = 2;
        copy->m_DishList = {line(2)};
        // The server's copy is saved to the desk's .ATD file, and its text becomes the simulator's
        // saved order. The desk's own lines are then saved back over the file.
        NSServer::saveSelectDish1(copy);
        auto text = platform::fs::readAll(dataFile(desk->m_strDeskID + ".ATD"));
        ASSERT_TRUE(text);
        sim.setSavedOrder(desk->m_strDeskID, *text);
        NSServer::saveSelectDish0();  // the desk's own file as it was
    }
    showDesk();

    // A failed fetch loses nothing.
    backoffice::Faults refuse;
    // Only the ipadload command fails, and its error text is shown to the waiter.
    refuse.errorReply = "读取失败";
    refuse.onlyCommand = "ipadload";
    sim.setFaults(refuse);
    menu("ipad同步");
    tap("确定");
    EXPECT_EQ(alertMessage(), "读取失败");
    tap("确定");
    ASSERT_EQ(lines().size(), 2u);
    // The unsent line is still the same object.
    EXPECT_EQ(lines()[1], mine);

    sim.clearFaults();
    // readipad is called directly, and the tap answers its confirmation.
    list->readipad();
    tap("确定");
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[0]->m_strXfmxID, sim.desk(desk->m_strDeskID)->lines.at(0).xfmxID) << "sent lines stay";
    EXPECT_EQ(lines()[1]->caipID(), line(2)->caipID()) << "the server's copy took the unsent line's place";
}

TEST_F(Kitchen, TheSoldOutListIsAskedForWithAnEmptyDeskAndLeavesTheCurrentDeskAlone) {
    auto desk = openDesk(0, 3);
    lines() = {line(0)};
    const std::string bill = desk->m_strConsumeID;
    const std::string soldOut = *dish(1)->m_strID;
    // Only a request with an empty deskid is answered here. Its reply holds a desk with no guests
    // and no bill, plus the sold-out dish at quantity 0.
    sim.overrideReply("updatemenu", [soldOut](const backoffice::ReceivedRequest& r) -> std::optional<std::string> {
        if (!r.field("deskid").empty()) return std::nullopt;
        return backoffice::BackOfficeSim::reply("<desk rens=\"0\" bill=\"\"></desk><sellout><gds qty=\"0\">" +
                                                soldOut + "</gds></sellout>");
    });
    showDesk();
    menu("查看沽清");
    EXPECT_EQ(sim.requestsFor("updatemenu").back().field("deskid"), "");
    EXPECT_TRUE(NSServer::getCaipDB()->IsCaipSellOut(soldOut));
    EXPECT_TRUE(root->taoCanViewController) << "the sold-out list is shown";
    EXPECT_EQ(lines().size(), 1u);
    // The guest count and the bill id stay as they were, so the desk part of the sold-out reply is
    // not applied to the open desk.
    EXPECT_EQ(desk->m_iClientNum, 3);
    EXPECT_EQ(desk->m_strConsumeID, bill);
}

}  // namespace
