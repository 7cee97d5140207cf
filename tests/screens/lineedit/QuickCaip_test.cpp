// The order-line editor worked by taps: the keypad, cooking methods, units, tastes and free text,
// and the commit with what it leaves in the desk and its saved file.

#include <cmath>

#include "LineEditFixture.h"
#include "screens/lineedit/SetMealTarget.h"
#include "screens/lineedit/UIQuickCaipViewController.h"

namespace {

// Drives the line editor through the root screen and its clock: the helpers open it on a line, tap
// its keypad, method buttons and alerts, and read a desk back from its saved file, so each test
// checks what a waiter's taps leave behind.
class QuickCaip : public LineEditFixture {
protected:
    // Looks the dish up by the line's caipID and advances 0.3 s so the editor has appeared before
    // the root's pointer is read; a missing editor marks the test failed, yet the null pointer is
    // still returned.
    std::shared_ptr<UIQuickCaipViewController> open(const std::shared_ptr<NSDishClass>& line, bool setMealItem = false) {
        root->showQuickCaip(db->GetCaipFromID(line->caipID()), line, setMealItem);
        advance(0.3);
        auto editor = root->quickCaipViewController.get();
        EXPECT_TRUE(editor);
        return editor;
    }
    // Unlike open, this checks nothing, so the tests that use it assert on the pointer themselves.
    std::shared_ptr<UIQuickCaipViewController> modify(const std::shared_ptr<NSDishClass>& line) {
        root->modifyCaip(line);
        advance(0.3);
        return root->quickCaipViewController.get();
    }
    // Keys: digits, '.', 'B' backspace, '+' and '-' the +1 and -1 buttons.
    void keys(UIQuickCaipViewController& e, const std::string& typed) {
        for (char k : typed) {
            if (k == '+') tapView(*e.bt_add);
            else if (k == '-') tapView(*e.bt_minus);
            else {
                // Digits map to tags 0 to 9 through k - '0', so '7' taps the key tagged 7.
                const int tag = k == 'B' ? UIQuickCaipViewController::kKeyBackspace
                                : k == '.' ? UIQuickCaipViewController::kKeyPoint
                                           : k - '0';
                // The search runs inside v_keys, and v_keys itself is taken out of the results so
                // that exactly one key must carry the tag.
                auto found = ui::findViewsWithTag(*e.v_keys, tag);
                std::erase_if(found, [&](ui::View* v) { return v == e.v_keys.get(); });
                // An ASSERT in a void helper leaves only keys; the calling test is marked failed
                // and goes on with its remaining steps.
                ASSERT_EQ(found.size(), 1u);
                tapView(*found.front());
            }
        }
    }
    // Rows count from 1, as the method table's m_uint and m_str1 do, so method(e, 1) taps
    // zuofbts[0]; at() throws on a row past the strip.
    void method(UIQuickCaipViewController& e, int row) { tapView(*e.zuofbts.at(static_cast<std::size_t>(row - 1))); }
    void ok(UIQuickCaipViewController& e) { tapView(*e.bt_ok); }
    // The 0.3 s lets the editor close before the next case opens a new one.
    void cancel(UIQuickCaipViewController& e) {
        tapView(*e.bt_cancel);
        advance(0.3);
    }
    // Answers the newest alert with its only button, as a waiter would.
    void dismissAlert() {
        // Fails and returns at once when no alert is up; otherwise it taps the newest alert's "确定"
        // and lets 0.5 s pass for it to close.
        ASSERT_FALSE(alerts().empty());
        tapIn(*alerts().back(), "确定");
        advance(0.5);
    }
    // The desk's lines as its saved file gives them back.
    NSDishList savedLines() {
        // A fresh desk that carries only the ID, so loadSelectDish fills it from the file and the
        // lines compared are not the in-memory desk's.
        auto copy = std::make_shared<NSDeskClass>();
        copy->m_strDeskID = desk->m_strDeskID;
        NSServer::loadSelectDish(copy);
        return copy->m_DishList;
    }
};

// Each case is a starting quantity, the keys typed and the text expected: ".5." shows that a
// second point is ignored, "05" that a leading 0 is replaced, backspace stops at "0", "-" from 0
// gives "-1", and from 2 the "+" makes "3" and the 7 is appended, giving "37".
TEST_F(QuickCaip, TheKeypadAndTheStepButtonsEditTheQuantityText) {
    struct Case { float start; const char* keys; const char* text; } cases[] = {
        {0, "5", "5"}, {0, ".", "0."}, {0, ".5", "0.5"}, {0, ".5.", "0.5"}, {0, "05", "5"},
        {12, "3", "123"}, {12, "3B", "12"}, {12, "3BB", "1"}, {12, "3BBB", "0"}, {12, "3BBBB", "0"},
        {1, "-", "0"}, {0, "-", "-1"}, {0.5f, "+", "1.5"}, {2, "+7", "37"},
    };
    // Each case gets a new line and a new editor and is cancelled afterwards, so no case sees
    // another's text.
    for (const Case& c : cases) {
        auto line = newLine("F1");
        line->m_fQuantity = c.start;
        auto e = open(line);
        keys(*e, c.keys);
        EXPECT_EQ(e->tf_num->text(), c.text) << c.start << " + " << c.keys;
        // The line's own quantity is compared too: the keypad never writes to it before OK.
        EXPECT_EQ(line->m_fQuantity, c.start) << "the keypad only edits the text";
        cancel(*e);
    }
}

// F1's three methods carry the price entries "5;1", "3;0" and ";0": the first part is the
// surcharge, and, as the steps show, a 1 after the semicolon marks the method at once while a 0
// first asks for a quantity.
TEST_F(QuickCaip, MethodsAreMarkedByTheirFlagAndAddTheirSurcharge) {
    auto line = newLine("F1");
    auto e = open(line);
    ASSERT_EQ(e->zuofbts.size(), 3u);
    EXPECT_EQ(e->zuofbts[0]->currentTitle(), "清蒸 5元");
    EXPECT_EQ(e->zuofbts[1]->currentTitle(), "红烧 3元");
    EXPECT_EQ(e->zuofbts[2]->currentTitle(), "葱油;0") << "an entry ';0' does not split";
    // The second button sits under the first at y 45, not beside it, so the strip fills its two
    // rows a column at a time.
    EXPECT_EQ(e->zuofbts[1]->frame(), (ui::Rect{0, 45, 105, 40})) << "two rows filled column by column";
    // m is the editor's method table, so the checks read the marks and quantities it holds, not
    // its buttons.
    auto& m = *e->m_zuofs();

    method(*e, 1);  // "5;1"
    EXPECT_EQ(m.m_uint[1], 1);
    EXPECT_EQ(m.m_str1[1], "1");
    EXPECT_FLOAT_EQ(line->m_fPrice2, 5);
    EXPECT_FALSE(e->zuofbts[0]->subviews().empty()) << "a marked method shows its check mark";

    method(*e, 3);  // ";0" is its own flag: marked at once, without a quantity, adding nothing
    EXPECT_FALSE(e->numController);
    EXPECT_EQ(m.m_uint[3], 1);
    EXPECT_FLOAT_EQ(line->m_fPrice2, 5);

    // The pad opens with "1" and the method-quantity tag. A 0 is refused with an alert while the
    // pad stays open, then "B2" replaces the 1, and the surcharge becomes 5 + 3 × 2 = 11.
    method(*e, 2);  // "3;0" asks for the quantity
    ASSERT_TRUE(e->numController);
    advance(0.3);
    EXPECT_EQ(e->numController->m_strNum, "1");
    EXPECT_EQ(e->numController->m_tag, UIQuickCaipViewController::kMethodQuantityPad);
    padType(*e->numController, "0");
    EXPECT_EQ(alertMessage(), "做法数量必须大于0");
    EXPECT_TRUE(e->numController) << "a refused quantity keeps the pad open";
    EXPECT_NE(m.m_uint[2], 1);
    dismissAlert();
    padType(*e->numController, "B2");
    advance(0.3);
    EXPECT_FALSE(e->numController);
    EXPECT_EQ(m.m_uint[2], 1);
    EXPECT_EQ(m.m_str1[2], "2");
    EXPECT_FLOAT_EQ(line->m_fPrice2, 11);

    // Unmarking the first method takes its 5 off: 11 − 5 = 6.
    method(*e, 1);
    EXPECT_NE(m.m_uint[1], 1);
    EXPECT_FLOAT_EQ(line->m_fPrice2, 6);
}

// F2 keeps at most one method. Each step gives the row tapped, the only row then marked (0 for
// none) and the surcharge; tapping row 2 twice marks it and then clears it.
TEST_F(QuickCaip, AOneMethodDishKeepsOneAndAMethodSoldAsADishCostsItsPrice) {
    auto line = newLine("F2");
    line->m_fQuantity = 3;
    auto e = open(line);
    auto& m = *e->m_zuofs();
    struct Step { int tap; int marked; float surcharge; } steps[] = {
        {1, 1, 5}, {2, 2, 2}, {2, 0, 0},
        // "加蛋" is a dish priced 8: quantity 1 x line quantity 3.
        {3, 3, 24},
    };
    for (const Step& s : steps) {
        method(*e, s.tap);
        // For every row, the mark must match whether it is the step's row, so a second marked row
        // fails as well.
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(m.m_uint[r] == 1, r == s.marked) << "tap " << s.tap << " row " << r;
        EXPECT_FLOAT_EQ(line->m_fPrice2, s.surcharge) << "tap " << s.tap;
    }
}

// Forty methods, each priced "1;1", fill a strip wider than the screen, and their buttons are made
// only as they come into sight.
TEST_F(QuickCaip, ALongMethodStripShowsItsMethodsAsTheyScrollIntoSight) {
    std::string ids, prices;
    for (int i = 1; i <= 40; ++i) {
        addMethod("X" + std::to_string(i), "做法" + std::to_string(i));
        ids += "X" + std::to_string(i) + ",";
        prices += "1;1,";
    }
    addDish("G1", "全鱼宴", "188", "份", ids, prices);
    auto e = open(newLine("G1"));
    // zuofbts has one slot per method from the start, but a slot stays null until its button is
    // made, so the 40th is null at first.
    ASSERT_EQ(e->zuofbts.size(), 40u);
    ASSERT_TRUE(e->zuofbts[0]);
    EXPECT_FALSE(e->zuofbts[39]) << "out of sight, not made yet";
    // Dragging 400 points to the left from the third button scrolls the strip; after a second the
    // 13th button exists and the first is off the screen.
    auto r = ui::dragViewBy(*window, *e->zuofbts[2], {-400, 0}, 0.3);
    ASSERT_TRUE(r.ok) << r.error;
    advance(1);
    ASSERT_TRUE(e->zuofbts[12]);
    EXPECT_TRUE(ui::onScreenWithTitle(*window, "做法1 1元").empty()) << "scrolled away";
    // zuofbts[12] is row 13 of the method table, and its "1;1" adds 1 to the line.
    tapView(*e->zuofbts[12]);
    EXPECT_EQ(e->m_zuofs()->m_uint[13], 1);
    EXPECT_FLOAT_EQ(e->m_dish()->m_fPrice2, 1);
}

// B1 has three units: "箱" brings its price of 100, while "扎" has no price and leaves the 100 in
// place.
TEST_F(QuickCaip, AUnitSetsTheUnitAndItsPriceAndAUnitWithoutPriceKeepsThePrice) {
    auto line = newLine("B1");
    auto e = open(line);
    ASSERT_EQ(e->guigbts.size(), 3u);
    tapIn(*e->sv_guig, "箱");
    EXPECT_EQ(line->m_strUnits, "箱");
    EXPECT_EQ(line->m_strPrice, "100");
    EXPECT_EQ(e->tf_price->text(), "100");
    tapIn(*e->sv_guig, "扎");
    EXPECT_EQ(line->m_strUnits, "扎");
    EXPECT_EQ(line->m_strPrice, "100");
    EXPECT_FALSE(e->guigbts[2]->subviews().empty()) << "the chosen unit shows its check mark";
    // Cancel does not take back the unit the tap wrote, and the line never reaches the desk.
    cancel(*e);
    EXPECT_EQ(line->m_strUnits, "扎") << "the unit is written at once, cancel does not undo it";
    EXPECT_TRUE(desk->m_DishList.empty());
}

TEST_F(QuickCaip, TastesFreeTextAndMethodsReachTheDeskAndItsFile) {
    auto line = newLine("F1");
    auto e = open(line);
    // The taste picker is titled with the dish name; slots 0 and 2 become T1 and T3, and the
    // picker's OK sets the mark of slot 0, which is row 1 of the taste table.
    tapView(*e->bt_kouw);
    ASSERT_TRUE(e->selectController);
    advance(0.3);
    EXPECT_EQ(e->selectController->m_title->text(), "鲈鱼 请选择口味");
    pickSlot(*e->selectController, 0);
    pickSlot(*e->selectController, 2);
    pickerOk(*e->selectController);
    advance(0.3);
    EXPECT_FALSE(e->selectController);
    EXPECT_EQ(db->m_kouws->m_uint[1], 1);

    // While the free-text field is being edited, the panel rises by 140 from y 53, and it returns
    // to 53 once return is pressed.
    tapView(*e->tf_otherKouw);
    EXPECT_EQ(e->subview->frame().y(), 53 - 140) << "the panel makes room for the keyboard";
    type("不要葱,多汁");
    ASSERT_TRUE(window->pressReturn());
    loop().drain();
    EXPECT_EQ(e->subview->frame().y(), 53);
    // Method 2 with a quantity of 2 gives the saved surcharge 3 × 2 = 6, and "+" takes the line's
    // quantity from 1 to 2.
    method(*e, 2);
    padType(*e->numController, "2");
    advance(0.3);
    keys(*e, "+");
    ok(*e);
    advance(0.3);

    EXPECT_FALSE(root->quickCaipViewController);
    ASSERT_EQ(desk->m_DishList.size(), 1u);
    EXPECT_EQ(desk->m_DishList[0], line);
    // The commit lists the picked taste IDs first, then the free text split at its comma, then the
    // method ID.
    EXPECT_EQ(line->m_KouwArray, (std::vector<std::string>{"T1", "T3", "不要葱", "多汁", "M2"}));
    EXPECT_EQ(line->m_strZuofShul, ",2,") << "one element per method";
    EXPECT_EQ(line->m_iPrice, 1) << "a dish with a menu price too";
    EXPECT_EQ(db->m_strSpec, "不要葱,多汁");
    // db->m_strSpec keeps the free text, while the commit clears the taste marks.
    EXPECT_NE(db->m_kouws->m_uint[1], 1) << "the taste marks are cleared by the commit";
    // The saved file gives back the quantity, the uid "-1", the method quantities and the
    // surcharge that the desk holds.
    auto saved = savedLines();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]->m_fQuantity, 2);
    EXPECT_EQ(saved[0]->m_struid, "-1");
    EXPECT_EQ(saved[0]->m_strZuofShul, ",2,");
    EXPECT_FLOAT_EQ(saved[0]->m_fPrice2, 6);
    EXPECT_EQ(saved[0]->GetKouwIDString(), line->GetKouwIDString());
}

TEST_F(QuickCaip, ThePieceCountIsTypedWhole) {
    auto line = newLine("F1");
    auto e = open(line);
    // bt_tiaoz opens a pad for the piece count, a whole number that goes to m_fQuantity2 and not
    // to the quantity.
    tapView(*e->bt_tiaoz);
    ASSERT_TRUE(e->numController);
    advance(0.3);
    EXPECT_EQ(e->numController->l_title->text(), "请输入条/只数");
    expectWholeNumberPad(*e->numController);
    padType(*e->numController, "3");
    advance(0.3);
    EXPECT_FALSE(e->numController);
    EXPECT_FLOAT_EQ(line->m_fQuantity2, 3);
}

// T12 is added as 微辣, so a line holding both T1 and T12 shows that unchecking 微辣 leaves T1, whose
// ID begins the same way, and keeps the free text "多放1".
TEST_F(QuickCaip, UncheckingATasteTakesExactlyThatTasteOff) {
    addTaste("T12", "微辣");
    auto line = newLine("F1");
    line->AddKouwID("T1,T12,多放1,");
    auto e = open(line);
    EXPECT_EQ(e->tf_otherKouw->text(), "多放1");
    tapView(*e->bt_kouw);
    choose(e->selectController, {3});  // 微辣 off
    ok(*e);
    advance(0.3);
    EXPECT_EQ(line->m_KouwArray, (std::vector<std::string>{"T1", "多放1"}));
}

// P1 is priced at ordering: its price field takes typing and its name field does not. The typed
// 128 lands after the preset "0", a method tap leaves "0128" as it is, and only a unit with a
// price replaces it, here with 60.
TEST_F(QuickCaip, APriceTypedForADishPricedAtOrderingSurvivesMethodTapsButGivesWayToAUnit) {
    dish("P1").m_strZuofID = "M1,";
    dish("P1").m_strZfjiag = "5;1";
    addUnit("P1", "半斤", "60");
    auto line = newLine("P1");
    auto e = open(line);
    EXPECT_TRUE(e->tf_price->isUserInteractionEnabled());
    EXPECT_FALSE(e->tf_caipname->isUserInteractionEnabled());
    tapView(*e->tf_price);
    type("128");
    ASSERT_TRUE(window->pressReturn());
    method(*e, 1);
    EXPECT_EQ(e->tf_price->text(), "0128") << "typed after the preset";
    tapIn(*e->sv_guig, "半斤");
    EXPECT_EQ(e->tf_price->text(), "60");
    ok(*e);
    advance(0.3);
    EXPECT_EQ(line->m_strPrice, "60");
    EXPECT_EQ(line->m_iPrice, 1);
}

// OK must refuse every case, keeping the editor open and leaving the line, its quantity of 1 and
// the chosen taste untouched. "B" empties the text to 0, "--" takes 1 to −1, B1 is sold out, F2
// has no method, and "999999" after the starting 1 makes 1999999.
TEST_F(QuickCaip, ANewLineIsRefusedBeforeItChangesAndASecondOkKeepsTheChoice) {
    db->m_SellOut->AddItem("B1", "", "0");
    struct Case { const char* dish; const char* keys; const char* message; } cases[] = {
        {"F1", "B", "数量必须大于0"},
        {"F1", "--", "数量必须大于0"},
        {"B1", "", "该菜品已沽清"},
        {"F2", "", "该菜品必须选择做法"},
        // A quantity the server would get as an exponent ("%g"), typed or reached by "+".
        {"F1", "999999", "数量必须小于1000000"},
        {"F1", "B999999999999+", "数量必须小于1000000"},
    };
    for (const Case& c : cases) {
        auto line = newLine(c.dish);
        auto e = open(line);
        tapView(*e->bt_kouw);
        choose(e->selectController, {1});
        keys(*e, c.keys);
        // Only an alert that a key has already raised is answered here, and its message must match
        // the one OK gives afterwards.
        if (!alerts().empty()) {
            // A "+" past the limit is refused on the spot, in the words the OK then repeats.
            EXPECT_EQ(alertMessage(), c.message) << c.dish << " " << c.keys;
            dismissAlert();
        }
        ok(*e);
        EXPECT_EQ(alertMessage(), c.message) << c.dish << " " << c.keys;
        dismissAlert();
        EXPECT_TRUE(root->quickCaipViewController) << "the editor stays open to correct the line";
        EXPECT_TRUE(desk->m_DishList.empty());
        EXPECT_TRUE(line->m_KouwArray.empty()) << "a refused OK leaves the line as it was";
        EXPECT_EQ(line->m_fQuantity, 1);
        EXPECT_EQ(db->m_kouws->m_uint[2], 1) << "and the chosen taste";
        cancel(*e);
    }

    // Corrected, the second OK takes the taste chosen before the refusal.
    auto line = newLine("F1");
    // Backspace gives 0, which OK refuses; "3" then replaces the 0, and the second OK commits with
    // T2, the taste picked before the refusal.
    auto e = open(line);
    tapView(*e->bt_kouw);
    choose(e->selectController, {1});
    keys(*e, "B");
    ok(*e);
    dismissAlert();
    keys(*e, "3");
    ok(*e);
    advance(0.3);
    ASSERT_EQ(desk->m_DishList.size(), 1u);
    EXPECT_EQ(line->m_KouwArray, std::vector<std::string>{"T2"});
    EXPECT_EQ(line->m_fQuantity, 3);
}

TEST_F(QuickCaip, TheRequiredMethodAlertIgnoresTheMessageRuleAndFreeTextOrNoAlertLetsTheLineGo) {
    // With reports sent to the message panel, the required-method report must still come as an
    // alert and leave the panel empty.
    NSServer::setIsShowAlert(true);  // other reports would go to the message panel now
    auto first = newLine("F2");
    auto e = open(first);
    ok(*e);
    EXPECT_EQ(alertMessage(), "该菜品必须选择做法");
    EXPECT_FALSE(panelText());
    dismissAlert();

    // kNoAlert commits F2 with no method and without any alert.
    e->onOk(UIQuickCaipViewController::kNoAlert);  // what a caller asks; no button sends it
    advance(0.3);
    ASSERT_EQ(desk->m_DishList.size(), 1u);

    auto second = newLine("F2");
    e = open(second);
    // Free text alone lets F2 through without a method, and it becomes the line's own taste text.
    tapView(*e->tf_otherKouw);
    type("五分熟");
    ASSERT_TRUE(window->pressReturn());
    ok(*e);
    advance(0.3);
    ASSERT_EQ(desk->m_DishList.size(), 2u);
    EXPECT_EQ(second->GetKouwDefine(), "五分熟");
}

// C1 keeps its name "自定义菜": a different typed name is stored as free text, while typing the name
// itself adds no taste.
TEST_F(QuickCaip, ACustomDishTakesItsTypedNameAsFreeTextAndItsTypedPrice) {
    struct Case { const char* name; const char* price; std::vector<std::string> tastes; } cases[] = {
        {"龙虾", "88", {"龙虾"}},
        {"自定义菜", "66", {}},
    };
    for (const Case& c : cases) {
        auto line = newLine("C1");
        auto e = open(line);
        e->tf_caipname->setText(c.name);
        e->tf_price->setText(c.price);
        tapIn(*e->sv_guig, "箱");  // a redraw keeps what was typed
        ok(*e);
        advance(0.3);
        EXPECT_EQ(line->m_strCaipName, "自定义菜");
        EXPECT_EQ(line->m_strPrice, c.price);
        EXPECT_EQ(line->m_KouwArray, c.tastes) << c.name;
    }

    // A typed price goes to the server as it stands: one that is no number is refused.
    for (const char* price : {"12abc", "-5", "1.2.3"}) {
        // None of these prices is a plain number from 0 to 999999; each refusal leaves the editor
        // open and the line's price as it was.
        auto line = newLine("C1");
        const std::string before = line->m_strPrice;
        auto e = open(line);
        e->tf_price->setText(price);
        ok(*e);
        EXPECT_EQ(alertMessage(), "单价必须是0到999999之间的数字") << price;
        dismissAlert();
        EXPECT_TRUE(root->quickCaipViewController) << "the editor stays open to correct the price";
        EXPECT_EQ(line->m_strPrice, before);
        cancel(*e);
    }
}

// F3's M1 adds 5 to the line, while M3 is 加蛋, a dish priced 8. The desk already holds one B1, so
// the head lands at index 1 and the add-on line right after it.
TEST_F(QuickCaip, AMethodSoldAsADishBecomesAnAddOnLineAndTheHeadKeepsOnlyItsOtherSurcharge) {
    addDish("F3", "炒饭", "15", "份", "M1,M3,", "5;1,0;1");
    auto line = newLine("F3");
    desk->m_DishList = {newLine("B1")};
    auto e = open(line);
    method(*e, 1);
    method(*e, 2);
    keys(*e, "+");
    ok(*e);
    advance(0.3);
    ASSERT_EQ(desk->m_DishList.size(), 3u);
    EXPECT_EQ(desk->m_DishList[1], line);
    EXPECT_TRUE(line->m_bisSet && line->m_bAddOn && line->m_bisExp);
    // parentpos 1 is the head's own index, and the add-on line gets the same value.
    EXPECT_EQ(line->m_parentpos, 1);
    EXPECT_FLOAT_EQ(line->m_fPrice2, 5) << "the egg is paid on its own line";
    EXPECT_EQ(line->m_KouwArray, std::vector<std::string>{"M1"});
    const auto& child = desk->m_DishList[2];
    EXPECT_EQ(child->m_strCaipName, "加蛋");
    EXPECT_EQ(child->m_fQuantity, 2);
    EXPECT_EQ(child->m_parentpos, 1);
    EXPECT_TRUE(child->m_bisExp && child->m_bAddOn && !child->m_bisSet);
    EXPECT_EQ(child->m_struid, "-1");
    // With the head at quantity 2: 15 × 2 + 5 for the head and 8 × 2 for the add-on, 51 in all.
    EXPECT_FLOAT_EQ(line->GetPrice() + child->GetPrice(), 15 * 2 + 5 + 8 * 2);

    // Reopened, the add-on method starts unmarked: OK without it takes the add-on line away.
    e = modify(line);
    ASSERT_TRUE(e);
    EXPECT_NE(e->m_zuofs()->m_uint[2], 1);
    ok(*e);
    advance(0.3);
    EXPECT_EQ(desk->m_DishList.size(), 2u);
}

TEST_F(QuickCaip, ARefusedModifyKeepsTheAddOnLines) {
    // With m_iMultizuof set to 1, marking 加蛋 alone commits, and its add-on line comes with it.
    dish("F2").m_iMultizuof = 1;
    auto line = newLine("F2");
    auto e = open(line);
    method(*e, 3);  // 加蛋, an add-on
    ok(*e);
    advance(0.3);
    ASSERT_EQ(desk->m_DishList.size(), 2u);

    e = modify(line);
    // A refused modify must not take the add-on line away, either from the desk or from the saved
    // file.
    ok(*e);  // no method marked on a dish that requires one
    EXPECT_EQ(alertMessage(), "该菜品必须选择做法");
    dismissAlert();
    EXPECT_EQ(desk->m_DishList.size(), 2u) << "the add-on line is still in the desk";
    EXPECT_TRUE(line->m_bAddOn);
    cancel(*e);
    EXPECT_EQ(savedLines().size(), 2u);
}

// Each case gives the old head quantity, the keys, and the expected head and item quantities. From
// 2 to 4 the items double, 1 → 2 and 3 → 6; from 0 there is no ratio, so they stay; a 0 is refused
// and everything keeps its value.
TEST_F(QuickCaip, AModifiedSetMealScalesItsItemsUnlessItHadNoQuantity) {
    struct Case {
        float oldQuantity;
        const char* keys;
        float newQuantity;
        float item1, item2;
        const char* refusal = nullptr;
    } cases[] = {
        {2, "B4", 4, 2, 6},
        {0, "4", 4, 1, 3},  // no proportion to keep: the items stay
        {2, "B0", 2, 1, 3, "数量必须大于0"},  // a set meal changed in place to none is refused
    };
    for (const Case& c : cases) {
        desk->m_DishList.clear();
        auto head = newLine("F1");
        head->m_bisSet = head->m_bisExp = true;
        head->m_fQuantity = c.oldQuantity;
        // The head and the items start with a stale parentpos of 7; after the commit, all must
        // show 1, the head's index behind the leading B1.
        head->m_parentpos = 7;  // stale: the head takes its current position
        auto a = newLine("E1"), b = newLine("B1");
        a->m_fQuantity = 1;
        b->m_fQuantity = 3;
        for (auto& item : {a, b}) {
            item->m_bisExp = true;
            item->m_parentpos = 7;
        }
        desk->m_DishList = {newLine("B1"), head, a, b};
        auto e = modify(head);
        ASSERT_TRUE(e);
        keys(*e, c.keys);
        ok(*e);
        // After a refusal the editor is cancelled, so the checks below see the quantities
        // unchanged, and the position and file checks are skipped.
        if (c.refusal) {
            EXPECT_EQ(alertMessage(), c.refusal);
            dismissAlert();
            ASSERT_TRUE(root->quickCaipViewController) << "the editor stays open to correct it";
            cancel(*e);
        }
        advance(0.3);
        EXPECT_FALSE(root->quickCaipViewController);
        EXPECT_EQ(head->m_fQuantity, c.newQuantity);
        EXPECT_EQ(a->m_fQuantity, c.item1) << c.oldQuantity;
        EXPECT_EQ(b->m_fQuantity, c.item2) << c.oldQuantity;
        if (c.refusal) continue;
        for (auto& l : {head, a, b}) {
            EXPECT_EQ(l->m_parentpos, 1);
            // No NaN or infinity may come out, including in the case that starts from 0.
            EXPECT_TRUE(std::isfinite(l->m_fQuantity));
        }
        // The file holds all four desk lines.
        EXPECT_EQ(savedLines().size(), 4u);
    }
}

// Opened as a set-meal item, a refused OK closes the editor instead of leaving it open, and
// nothing reaches the desk; F3's only method, M3, is the add-on that would make the line a head.
TEST_F(QuickCaip, ASetMealItemIsRefusedWithTheEditorClosing) {
    struct Case { const char* dish; bool setFlag; bool addOnMethod; const char* message; } cases[] = {
        {"F1", true, false, "套餐不能作为套餐明细"},
        {"F3", false, true, "套餐不能作为套餐明细"},  // its add-on method would make it a head
        {"B1", false, false, "该菜品已沽清"},
    };
    addDish("F3", "炒饭", "15", "份", "M3,", "0;1");
    db->m_SellOut->AddItem("B1", "", "0");
    for (const Case& c : cases) {
        auto line = newLine(c.dish);
        line->m_bisSet = c.setFlag;
        auto e = open(line, true);
        if (c.addOnMethod) method(*e, 1);
        ok(*e);
        EXPECT_EQ(alertMessage(), c.message) << c.dish;
        dismissAlert();
        advance(0.3);
        EXPECT_FALSE(root->quickCaipViewController) << c.dish;
        EXPECT_TRUE(desk->m_DishList.empty());
    }
}

// The set-meal screen offers its line and dish list; a screen offering neither takes no item.
TEST(SetMealTarget, ReachesTheLineAndDishListTheScreenOffers) {
    // setMealLine and appendSetMealDish accept any type: they reach m_dish and m_ExCaips where a
    // type has them, and a type with neither gives nullptr and takes no dish.
    struct Screen {
        std::shared_ptr<NSDishClass> line = std::make_shared<NSDishClass>();
        NSCaipList dishes;
        const std::shared_ptr<NSDishClass>& m_dish() const { return line; }
        NSCaipList& m_ExCaips() { return dishes; }
    } screen;
    struct Bare {} bare;
    EXPECT_EQ(lineedit::setMealLine(screen), screen.line);
    EXPECT_EQ(lineedit::setMealLine(bare), nullptr);
    lineedit::appendSetMealDish(screen, std::make_shared<NSCaipClass>());
    lineedit::appendSetMealDish(bare, std::make_shared<NSCaipClass>());
    EXPECT_EQ(screen.dishes.size(), 1u);
}

}  // namespace
