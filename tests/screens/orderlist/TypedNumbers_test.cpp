// Numbers a waiter types, followed to what the back office and the web service log: each goes as
// the plain decimal the line keeps, within its field's limits, or is refused with its reason.

#include <nlohmann/json.hpp>

#include "WebCartFixture.h"
#include "platform/ui/TextField.h"
#include "screens/lineedit/UIQuickCaipViewController.h"

namespace {

// The attribute of a request row, "" when it has none.
std::string attribute(const std::shared_ptr<GDataXMLElement>& row, const char* name) {
    auto a = row->attributeForName(name);
    return a ? a->stringValue().value_or("") : std::string();
}

class TypedNumbers : public WebCartFixture {
protected:
    // A new unsent line of a dish priced at ordering, at today's 88.
    std::shared_ptr<NSDishClass> pricedLine() {
        dish(0)->m_iPrice = 1;
        dish(0)->m_strPrice = "88";
        dish(0)->m_strZuofID = "M1,";
        dish(0)->m_strZfjiag = "0.5;1";
        return line(0);
    }
    void press(ui::View& button) {
        auto r = ui::tapView(*window, button);
        ASSERT_TRUE(r.ok) << r.error << "\n" << dump();
        loop().drain();
    }
    void answerAlert() {
        tap("确定");
        advance(0.5);
    }
    // The rows of the last "adddish".
    std::vector<std::shared_ptr<GDataXMLElement>> addedRows() {
        auto all = sim.requestsFor("adddish");
        if (all.empty()) return {};
        auto detail = all.back().data()->elementsForName("detail");
        auto rows = detail && !detail->empty() ? detail->front()->elementsForName("row") : std::nullopt;
        return rows ? *rows : std::vector<std::shared_ptr<GDataXMLElement>>{};
    }
    // The cart of the current desk as the web service logged its submit.
    nlohmann::json submittedCart() {
        tap("提交订单");
        pumpUntil([] { return NSHTTPServer::inFlight() == 0; });
        loop().drain();
        auto logged = web.requests();
        if (logged.empty() || logged.back().page != "SubmitOrder") return {};
        return nlohmann::json::parse(logged.back().query.find("ordermodel")->second)[0]["cartlist"];
    }
};

// The line editor's quantity, price and surcharge: what it takes goes to both servers as the
// number the line keeps; what it refuses never goes.
TEST_F(TypedNumbers, TheLineEditorsNumbersReachBothServersAsTheLineKeepsThem) {
    openDesk();
    // Where a typed number goes: the quantity or price field, or the surcharge pad.
    enum Field { Quantity, Price, Surcharge };
    struct Case {
        Field field;
        const char* typed;
        const char* refusal;  // "" when taken
        const char* qty = "";
        const char* price = "";
        const char* surcharge = "";  // addamt and addprice; "" for none
        bool method = false;    // a cooking method of 0.5 is chosen too
    } cases[] = {
        {Quantity, "1000000", "数量必须小于1000000"},
        // The line is on the desk already: emptied to "0" it would go as nothing.
        {Quantity, "0", "数量必须大于0"},
        {Quantity, "0.", "数量必须大于0"},
        {Quantity, "0.0000001", "数量最多保留3位小数"},
        {Quantity, "1234.567", "数量最多6位有效数字"},
        {Quantity, "1234.5", "", "1234.5", "88", ""},
        {Quantity, "0.125", "", "0.125", "88", ""},
        {Quantity, "999999", "", "999999", "88", ""},
        {Price, "", "单价必须是0到999999之间的数字"},
        {Price, "12345678", "单价必须是0到999999之间的数字"},
        {Price, "12.345", "单价最多保留2位小数"},
        {Price, "1e3", "", "1", "1000", ""},
        {Price, "0012.50", "", "1", "12.5", ""},
        {Price, "999999", "", "1", "999999", ""},
        {Surcharge, "1000000", "加价金额不能大于999999"},
        {Surcharge, "12345.67", "加价金额最多6位有效数字"},
        {Surcharge, ".", "加价金额必须是数字"},
        {Surcharge, "999999", "", "1", "88", "999999"},
        {Surcharge, "1234.5", "", "1", "88", "1234.5"},
        // With a method's surcharge the line carries seven digits: all of them go.
        {Surcharge, "999999", "", "1", "88", "999999.5", true},
    };
    std::vector<const Case*> taken;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        lines().push_back(pricedLine());
        const int row = static_cast<int>(lines().size()) - 1;
        showDesk();
        tapRow(row, Row::Modify);
        advance(0.3);
        auto e = root->quickCaipViewController.get();
        ASSERT_TRUE(e);
        if (c.method) {
            ASSERT_FALSE(e->zuofbts.empty());
            press(*e->zuofbts[0]);
        }
        if (c.field == Quantity) e->tf_num->setText(c.typed);
        if (c.field == Price) e->tf_price->setText(c.typed);
        if (c.field == Surcharge) {
            press(*e->bt_jiaj);
            ASSERT_TRUE(e->numController);
            typeOnPad(*e->numController, c.typed);
            if (*c.refusal) {
                EXPECT_EQ(alertMessage(), c.refusal);
                answerAlert();
                ASSERT_TRUE(e->numController) << "the pad stays for another number";
                tapButton(*e->numController->m_panel, e->numController->m_btnCancel);
                advance(0.3);
            }
        }
        press(*e->bt_ok);
        if (*c.refusal && c.field != Surcharge) {
            EXPECT_EQ(alertMessage(), c.refusal);
            answerAlert();
            ASSERT_TRUE(root->quickCaipViewController) << "the editor stays open to correct it";
            press(*e->bt_cancel);
        }
        advance(0.5);
        EXPECT_FALSE(root->quickCaipViewController);
        if (*c.refusal) {
            EXPECT_EQ(lines()[row]->m_strPrice, "88");
            EXPECT_EQ(lines()[row]->m_fQuantity, 1);
            EXPECT_EQ(lines()[row]->m_fPrice3, 0);
            lines().pop_back();
        } else {
            taken.push_back(&c);
        }
    }
    // The back office's refresh folds a line's surcharges into its price: the guest's web cart
    // is submitted with the lines as the editor left them.
    std::vector<std::shared_ptr<NSDishClass>> edited;
    for (const auto& l : lines()) edited.push_back(NSDishClass::initWithDish(*l));
    ASSERT_TRUE(sendAll());
    const auto rows = addedRows();
    ASSERT_EQ(rows.size(), taken.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(taken[i]->typed);
        EXPECT_EQ(attribute(rows[i], "qty"), taken[i]->qty);
        EXPECT_EQ(attribute(rows[i], "price"), taken[i]->price);
        EXPECT_EQ(attribute(rows[i], "addamt"), taken[i]->surcharge);
    }

    lines() = edited;
    onlineOrder("5002");
    showDesk();
    const auto cart = submittedCart();
    ASSERT_EQ(cart.size(), taken.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
        SCOPED_TRACE(taken[i]->typed);
        EXPECT_EQ(cart[i]["PNum"], taken[i]->qty);
        EXPECT_EQ(cart[i]["PPrice"], taken[i]->price);
        EXPECT_EQ(cart[i]["addprice"], *taken[i]->surcharge ? taken[i]->surcharge : "0");
    }
}

// A "+" takes a line no further than its quantity field takes a typed number: past it the waiter
// is told why in that field's words, and the line keeps, shows and sends the quantity it had.
TEST_F(TypedNumbers, APlusStopsWhereTheQuantityFieldStops) {
    openDesk();
    struct Case {
        bool editor;  // the line editor's "+1", else the row's "+"
        float start;
        const char* refusal;  // "" when taken
        const char* kept;
    } cases[] = {
        {false, 999999, "数量必须小于1000000", "999999"}, {false, 99999.5f, "数量最多6位有效数字", "99999.5"},
        {false, 2.5f, "", "3.5"},
        {true, 999999, "数量必须小于1000000", "999999"},  {true, 99999.5f, "数量最多6位有效数字", "99999.5"},
        {true, 2.5f, "", "3.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.editor ? "editor " : "row ") << c.start);
        lines().push_back(line(0, c.start));
        const int row = static_cast<int>(lines().size()) - 1;
        showDesk();
        std::shared_ptr<UIQuickCaipViewController> editor;
        if (c.editor) {
            tapRow(row, Row::Modify);
            advance(0.3);
            editor = root->quickCaipViewController.get();
            ASSERT_TRUE(editor);
            press(*editor->bt_add);
        } else {
            list->addCaipQ(row);  // the rows the list builds carry no "+"; only this call reaches it
        }
        if (*c.refusal) {
            EXPECT_EQ(alertMessage(), c.refusal);
            answerAlert();
        }
        if (editor) {
            EXPECT_EQ(editor->tf_num->text(), c.kept);
            press(*editor->bt_ok);
            advance(0.5);
        }
        showDesk();
        EXPECT_EQ(platform::plainText(lines()[row]->m_fQuantity), c.kept);
        EXPECT_NE(rowText(row).find("|" + std::string(c.kept) + lines()[row]->m_strUnits + "|"), std::string::npos)
            << rowText(row);
    }
    ASSERT_TRUE(sendAll());
    const auto rows = addedRows();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(attribute(rows[i], "qty"), cases[i].kept) << i;
}

// The opened-desk panel's guests and the print panel's discount amount go as the plain figure
// typed, within their fields' limits; out of them they are refused in their fields' words and
// nothing goes.
TEST_F(TypedNumbers, TheOpenedDesksGuestsAndTheDiscountAmountGoWithinTheirLimits) {
    openDesk(0, 4);
    showDesk();
    struct Case { const char* typed; const char* refusal; const char* sent; } guests[] = {
        {"0", "人数不能为0", nullptr},
        {"", "人数不能为0", nullptr},
        {"99999999", "人数必须在1到9999之间", nullptr},
        {"0012", "", "12"},
    };
    for (const Case& c : guests) {
        SCOPED_TRACE(c.typed);
        menu("修改开台");
        ASSERT_TRUE(list->tf_rens) << dump();
        list->tf_rens->setText(c.typed);
        tap("确定");
        if (*c.refusal) {
            EXPECT_EQ(alertMessage(), c.refusal);
            answerAlert();
            EXPECT_TRUE(sim.requestsFor("setdeskpeoples").empty());
        }
    }
    auto changed = sim.requestsFor("setdeskpeoples");
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].field("param2"), "12");

    // The amount goes to the fen, as typed; beyond a price's limits or its fen it is refused.
    sim.setRebateText("九折");
    menu("打印账单");
    auto field = list->tf_zhek.lock();
    ASSERT_TRUE(field);
    const Case amounts[] = {
        {"12345678", "减免金额必须是0到999999之间的数字", nullptr},
        {"1.234", "减免金额最多保留2位小数", nullptr},
        {"999999.99", "减免金额必须是0到999999之间的数字", nullptr},
        {"999998.99", "", "999998.99"},
        {"12.5", "", "12.5"},
        {"999999", "", "999999"},
    };
    for (const Case& c : amounts) {
        SCOPED_TRACE(c.typed);
        sim.clearRecords();
        field->setText("");
        fill(*field, c.typed);
        if (*c.refusal) {
            EXPECT_EQ(panelText().value_or(alertMessage()), c.refusal);
            EXPECT_EQ(field->text(), "0") << "the amount the discount text is for";
            EXPECT_TRUE(sim.requestsFor("rebatexiaof").empty());
            advance(3.5);  // the message has cleared
        } else {
            auto asked = sim.requestsFor("rebatexiaof");
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].field("param2"), c.sent);
        }
    }
    // Typed, and not yet taken when a print button is tapped: refused before anything prints.
    sim.clearRecords();
    ASSERT_TRUE(ui::tapView(*window, *field).ok);
    field->setText("");
    type("12345678");
    tap("打印对账单");
    advance(1.5);
    EXPECT_EQ(panelText().value_or(alertMessage()), "减免金额必须是0到999999之间的数字");
    EXPECT_TRUE(sim.requestsFor("print").empty()) << "nothing printed with a refused amount";
    EXPECT_TRUE(sim.requestsFor("rebatexiaof").empty());
}

// The list's total, its rows and the total's pad show the amounts the desk keeps, in plain
// figures, where "%g" would write "1e+06" or "2.00024e+06".
TEST_F(TypedNumbers, TheListShowsItsAmountsAsPlainFigures) {
    openDesk();
    const std::pair<const char*, float> priced[] = {{"999999", 1}, {"238", 1}, {"500000", 2}};
    for (const auto& [price, quantity] : priced) {
        auto l = pricedLine();
        l->m_strPrice = price;
        l->m_fQuantity = quantity;
        lines().push_back(l);
    }
    ASSERT_TRUE(sendAll());
    showDesk();
    EXPECT_EQ(list->lb_money->text(), "2000237");
    const char* amounts[] = {"999999", "238", "1000000"};
    for (int row = 0; row < 3; ++row)
        EXPECT_NE(rowText(row).find(std::string("|") + amounts[row] + "|"), std::string::npos) << rowText(row);
    press(*list->bt_money);
    ASSERT_TRUE(list->numViewController);
    EXPECT_EQ(list->numViewController->m_strNum, "2000237") << "the total's pad starts from it";
}

// A weight and a return go as typed within their limits, or are refused in their own words.
TEST_F(TypedNumbers, AWeightAndAReturnGoAsTypedOrAreRefused) {
    openDesk();
    auto big = line(0, 999999);
    auto fish = line(1, 2);
    fish->m_iVarQty = 1;
    lines() = {big, fish};
    ASSERT_TRUE(sendAll());
    showDesk();

    struct Case { const char* typed; const char* told; } weights[] = {
        {"1000000", "数量必须小于1000000"},
        {"0.0000001", "数量最多保留3位小数"},
        {"1234.567", "数量最多6位有效数字"},
        {"1.255", nullptr},
    };
    for (const Case& c : weights) {
        SCOPED_TRACE(c.typed);
        if (!list->numViewController) tapRow(1, Row::Weigh);
        pad(c.typed);
        if (c.told) {
            EXPECT_EQ(alertMessage(), c.told);
            answerAlert();
            continue;
        }
        EXPECT_EQ(alertMessage(), "确定将" + lines()[1]->m_strCaipName + "的数量改为" + c.typed + "吗？");
        tap("确定");
        advance(0.5);
    }
    auto modify = sim.requestsFor("modifyqty");
    ASSERT_EQ(modify.size(), 1u) << "only what was taken went";
    EXPECT_EQ(modify[0].field("param2"), "1.255");

    const std::string bigID = lines()[0]->m_strXfmxID;
    showDesk();
    tapRow(0, Row::Delete);
    pick("原因1");
    for (const auto& [typed, told] : {std::pair{".", "退菜数量不正确"}, {"0.0000001", "数量最多保留3位小数"}}) {
        pad(typed);
        EXPECT_EQ(alertMessage(), told) << typed;
        answerAlert();
    }
    EXPECT_EQ(requests("deldish"), 0);
    pad("999999");
    EXPECT_EQ(detailRows("deldish"), std::vector<std::string>{"-999999@" + bigID});
}

}  // namespace
