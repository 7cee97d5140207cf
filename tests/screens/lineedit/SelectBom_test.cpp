// The set-meal chooser worked by taps: the choice groups with their candidates, picks, automatic
// picks and method picker, then the summary page and the commit into the desk.

#include "LineEditFixture.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TableViewCell.h"
#include "screens/lineedit/UISelectBomViewController.h"

namespace {

// Sets up two set meals priced 0 and a BOM of four rows, each holding the set ID, its candidates
// split at ';', the count and the group name.
class SelectBom : public LineEditFixture {
protected:
    void SetUp() override {
        LineEditFixture::SetUp();
        dish("F2").m_iMultizuof = 0;
        addDish("S1", "双人套餐", "0", "份").m_bisSet = true;
        addDish("S3", "甜品套餐", "0", "份").m_bisSet = true;
        auto bom = std::make_shared<NSATreeClass>();
        struct Row { const char* set; const char* candidates; const char* count; const char* group; } rows[] = {
            {"S1", "F1,1;B1,1", "2", "主菜"},
            {"S1", "E1", "1", "小菜"},       // one candidate needing no method: picked by itself
            {"S1", "X9;F2", "1", ""},        // X9 is no menu dish; F2 needs a method
            {"S3", "X1;X2", "-2", "甜品"},   // nothing to show and a negative count
        };
        // The empty first entry puts each row's group name one index after its BOM row.
        db->m_BomGroupName = {""};
        for (const Row& r : rows) {
            bom->m_str1.push_back(r.set);
            bom->m_str2.push_back(r.candidates);
            bom->m_name.push_back(r.count);
            db->m_BomGroupName.push_back(r.group);
        }
        db->m_Bom = bom;
        // Four lines already in the desk put the committed set meal at index 4.
        desk->m_DishList = {newLine("B1"), newLine("B1"), newLine("E1"), newLine("F1")};
    }

    std::shared_ptr<UISelectBomViewController> open(const std::string& id) {
        // showBigCaip1 must return false for a set meal, and the chooser is read after 0.3 s.
        EXPECT_FALSE(root->showBigCaip1(db->GetCaipFromID(id)));
        advance(0.3);
        return root->selectBomViewController.get();
    }
    void next(UISelectBomViewController& c) { tapView(*c.bt_next); }
    // The walk of S1 with 鲈鱼 twice and 牛排 braised, up to the summary page.
    std::shared_ptr<UISelectBomViewController> walkToSummary() {
        // Two taps on 鲈鱼 fill the first group's count of 2, the second group passes by itself, and
        // in the third, 牛排 gets method slot 1, which is M2.
        auto c = open("S1");
        tapView(*c->canSelectBtns[0]);
        tapView(*c->canSelectBtns[0]);
        next(*c);
        tapView(*c->canSelectBtns[0]);
        choose(c->selectViewController, {1});
        next(*c);
        return c;
    }
    std::vector<std::string> summary(const UISelectBomViewController& c) {
        // Each row gives the name, the quantity in %g and the taste IDs; group headings show 0 and
        // no IDs.
        std::vector<std::string> rows;
        for (auto& line : c.allSelectDishs)
            rows.push_back(platform::fmt("%@ %g %@", line->m_strCaipName, line->m_fQuantity, line->GetKouwIDString()));
        return rows;
    }
    // The summary row's control titled `title`.
    void tapRow(UISelectBomViewController& c, int row, const std::string& title) {
        // A row that is off the screen gives no cell, hence the assertion.
        auto cell = c.tv_list->cellForRow(ui::IndexPath{0, row});
        ASSERT_TRUE(cell) << "row " << row << " is not on screen";
        tapIn(*cell, title);
    }
};

// The first group offers F1 and B1 as 鲈鱼 and 啤酒, on buttons 94 wide placed side by side from x 15.
TEST_F(SelectBom, GroupsOfferTheirCandidatesAndMergeThePicks) {
    auto c = open("S1");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->first_L->text(), "请从主菜中选择2份");
    ASSERT_EQ(c->canSelectBtns.size(), 2u);
    EXPECT_EQ(c->canSelectBtns[0]->frame(), (ui::Rect{15, 73, 94, 40}));
    EXPECT_EQ(c->canSelectBtns[1]->frame(), (ui::Rect{111, 73, 94, 40}));
    EXPECT_EQ(c->canSelectBtns[1]->currentTitle(), "啤酒");

    // A third pick past the count of 2 is dropped; tapping a picked button takes one pick away,
    // and the pick that remains is tagged 0.
    for (int i = 0; i < 3; ++i) tapView(*c->canSelectBtns[0]);
    EXPECT_EQ(c->nowSelectDishs.size(), 2u) << "a pick beyond the count is ignored";
    tapView(*c->hasSelectBtns[0]);
    ASSERT_EQ(c->hasSelectBtns.size(), 1u);
    EXPECT_EQ(c->hasSelectBtns[0]->tag(), 0);
    // Next with only 1 of 2 picked is refused, and the alert names the shortfall.
    next(*c);
    EXPECT_EQ(alertMessage(), "还需选择1份");
    tapIn(*alerts().back(), "确定");
    advance(0.5);
    EXPECT_EQ(c->first_L->text(), "请从主菜中选择2份") << "the group stays open";

    // Five more sets followed by a pick bring the number of sets back to 1.
    c->QuantityAdd5();
    tapView(*c->canSelectBtns[0]);
    EXPECT_EQ(c->bomQ_L->text(), "1") << "any pick sets the number of sets back to 1";
    next(*c);

    // The second group passed by itself; the third shows only the dish the menu knows.
    EXPECT_EQ(c->first_L->text(), "请选择1份");
    // The third group leaves out X9 and shows only 牛排, placed as the first button.
    ASSERT_EQ(c->canSelectBtns.size(), 1u);
    EXPECT_EQ(c->canSelectBtns[0]->currentTitle(), "牛排");
    EXPECT_EQ(c->canSelectBtns[0]->frame(), (ui::Rect{15, 73, 94, 40}));
    tapView(*c->canSelectBtns[0]);
    ASSERT_TRUE(c->selectViewController) << "a dish that needs a method asks for it";
    advance(0.3);
    EXPECT_EQ(c->selectViewController->m_title->text(), "请选择做法");
    // Tapping the picker's up button cancels it.
    tapPoint(*c->selectViewController->m_panel, c->selectViewController->m_btUp->location);  // cancel
    advance(0.3);
    EXPECT_TRUE(c->nowSelectDishs.empty()) << "a cancelled method picker adds no pick";
    tapView(*c->canSelectBtns[0]);
    choose(c->selectViewController, {1});
    next(*c);

    // Headings appear with quantity 0; the two 鲈鱼 picks merge into one row of 2, 加蛋 comes from the
    // automatic pick, and 牛排 holds M2.
    EXPECT_EQ(summary(*c), (std::vector<std::string>{"主菜 0 ", "鲈鱼 2 ", "小菜 0 ", "加蛋 1 ", "牛排 1 M2"}));
    EXPECT_FALSE(c->selectBomView->superview());
    EXPECT_EQ(c->showBomListView->superview(), c->view().get());
    EXPECT_EQ(c->tv_list->numberOfRows(0), 5);
}

TEST_F(SelectBom, TheSummaryEditsItemsAndTheCommitAddsOneLineGroup) {
    auto c = walkToSummary();
    ASSERT_TRUE(c);

    // A set meal priced 0: an item's quantity is the waiter's.
    tapRow(*c, 1, "2例");
    // In a set meal priced 0, the row's "2例" control opens a pad holding the item's 2.
    ASSERT_TRUE(c->numController);
    advance(0.3);
    EXPECT_EQ(c->numController->m_strNum, "2");
    // Within a line's limits, or refused with the reason: the pad stays and the item keeps 2.
    for (const auto& [typed, told] : {std::pair{"BB0", "数量必须大于0"}, {"BB10000000", "数量必须小于1000000"},
                                      {"BB0.0000001", "数量最多保留3位小数"}, {"BB1234.567", "数量最多6位有效数字"}}) {
        // Each value starts with "BB" to clear the 2 and breaks one quantity rule; after the alert
        // is answered, the pad stays open, the item keeps 2, and twelve backspaces empty the text
        // for the next value.
        padType(*c->numController, typed);
        EXPECT_EQ(alertMessage(), told) << typed;
        tap("确定");
        ASSERT_TRUE(c->numController);
        EXPECT_EQ(c->allSelectDishs[1]->m_fQuantity, 2);
        for (int i = 0; i < 12; ++i) padType(*c->numController, "B", false);
    }
    padType(*c->numController, "3");
    advance(0.3);
    EXPECT_EQ(c->allSelectDishs[1]->m_fQuantity, 3);
    tapRow(*c, 1, "3例");
    advance(0.3);
    padCancel(*c->numController);
    advance(0.3);

    // The methods of an item: the one it holds is checked; choosing another replaces it.
    tapRow(*c, 4, "做法");
    // 牛排's row opens its methods with M2 marked as row 2, and slot 0 puts M1 in its place.
    ASSERT_TRUE(c->selectViewController);
    advance(0.3);
    EXPECT_EQ(c->m_zuofs->m_uint[2], 1);
    pickSlot(*c->selectViewController, 0);
    pickerOk(*c->selectViewController);
    advance(0.3);
    EXPECT_EQ(c->allSelectDishs[4]->GetKouwIDString(), "M1");

    // Tastes of all items: only the taste every item holds starts checked.
    c->allSelectDishs[1]->AddKouwID("T1,");
    // Item 1 holds T1, item 3 holds T1 and T2, and item 4 holds T1, so T1 alone is on all three
    // and starts checked.
    c->allSelectDishs[3]->AddKouwID("T1,T2,");
    c->allSelectDishs[4]->AddKouwID("T1,");
    c->onButtonAllKouw();
    advance(0.3);
    EXPECT_EQ(c->m_allKouws, std::vector<std::string>{"T1"});
    // Unchecking T1 removes it from every item and checking T3 adds it to every item, while T2 and
    // M1 stay where they were.
    pickSlot(*c->selectViewController, 0);  // T1 off
    pickSlot(*c->selectViewController, 2);  // T3 on
    pickerOk(*c->selectViewController);
    advance(0.3);
    EXPECT_EQ(c->allSelectDishs[1]->m_KouwArray, std::vector<std::string>{"T3"});
    EXPECT_EQ(c->allSelectDishs[3]->m_KouwArray, (std::vector<std::string>{"T2", "T3"}));
    EXPECT_EQ(c->allSelectDishs[4]->m_KouwArray, (std::vector<std::string>{"M1", "T3"}));

    // Number of sets.
    struct Step { void (UISelectBomViewController::*press)(); const char* shown; } steps[] = {
        {&UISelectBomViewController::QuantityDel, "1"}, {&UISelectBomViewController::QuantityDel5, "1"},
        {&UISelectBomViewController::QuantityAdd5, "6"}, {&UISelectBomViewController::QuantityDel5, "1"},
        {&UISelectBomViewController::QuantityAdd, "2"},
    };
    // The number of sets stays at 1 at the bottom, goes to 1 + 5 = 6, drops back to 1, then rises
    // to 2.
    for (const Step& s : steps) {
        ((*c).*s.press)();
        EXPECT_EQ(c->bomQ_L->text(), s.shown);
    }

    tapView(*c->bt_ok);
    advance(0.3);
    EXPECT_FALSE(root->selectBomViewController);
    const auto& lines = desk->m_DishList;
    // The commit adds the set line at index 4 and its three items; the headings are not committed.
    ASSERT_EQ(lines.size(), 8u) << "the set line and its three items, no heading";
    EXPECT_EQ(lines[4]->m_strCaipName, "双人套餐");
    EXPECT_EQ(lines[4]->m_fQuantity, 2);
    EXPECT_TRUE(lines[4]->m_bisSet && lines[4]->m_bisExp);
    // The set is at 2, and each item multiplies its own count by 2: 鲈鱼 3 × 2 = 6, 加蛋 and 牛排 1 × 2.
    const float quantities[] = {2, 6, 2, 2};
    for (std::size_t i = 4; i < 8; ++i) {
        // parentpos 4 is the set line's index, and every line is unsent with the uid "-1".
        EXPECT_EQ(lines[i]->m_parentpos, 4);
        EXPECT_EQ(lines[i]->m_struid, "-1");
        EXPECT_EQ(lines[i]->m_iState, NSDishClass::kUnsent);
        EXPECT_EQ(lines[i]->m_fQuantity, quantities[i - 4]) << lines[i]->m_strCaipName;
        EXPECT_EQ(lines[i]->m_bisSet, i == 4);
    }
    // A fresh desk carrying only the ID is filled from the saved file.
    auto saved = std::make_shared<NSDeskClass>();
    saved->m_strDeskID = desk->m_strDeskID;
    NSServer::loadSelectDish(saved);
    EXPECT_EQ(saved->m_DishList.size(), 8u);
}

// With a price of 98, the "2例" control opens no pad.
TEST_F(SelectBom, APricedSetMealFixesItemQuantities) {
    auto c = walkToSummary();
    c->m_dish()->m_strPrice = "98";
    tapRow(*c, 1, "2例");
    EXPECT_FALSE(c->numController);
}

// S3's candidates X1 and X2 are not menu dishes and its count is −2, so it shows no buttons,
// counts 0, and next passes without an alert.
TEST_F(SelectBom, AGroupOfUnknownDishesAndANegativeCountPassesWithoutPicks) {
    auto c = open("S3");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->canSelectBtns.empty());
    EXPECT_EQ(c->selectCaipNum, 0);
    next(*c);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(summary(*c), std::vector<std::string>{"甜品 0 "});
    // bt_cancel2 closes the chooser from the summary page, and the desk keeps its four lines.
    tapView(*c->bt_cancel2);
    advance(0.3);
    EXPECT_FALSE(root->selectBomViewController);
    EXPECT_EQ(desk->m_DishList.size(), 4u);
}

}  // namespace
