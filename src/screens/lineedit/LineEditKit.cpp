/*
 * Helpers shared by the line-edit screens. They parse surcharge entries of the form "price;flag"
 * and build a tree of a dish line's cooking methods with their prices. They also total the
 * methods' surcharge and apply taps and typed quantities to method marks. Other helpers copy marks
 * between a tree and the line's taste ids, open, fade and report from the number pad and the
 * picker dialogs, and look up words. Trees use m_uint for marks (1 chosen, 0 or -1 not), m_state
 * for the surcharge entry and m_str1 for a method's quantity.
 */
#include "screens/lineedit/LineEditKit.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/NSServer.h"
#include "model/NSATreeClass.h"
#include "model/NSCaipDBClass.h"
#include "model/NSDishClass.h"
#include "model/NSKouwClass.h"
#include "net/RootServices.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "screens/kit/ScreenKit.h"
#include "screens/kit/ScreenRoot.h"
#include "screens/kit/UINumViewController.h"
#include "screens/kit/UISelectViewController.h"
#include "screens/lineedit/UICaipFormViewController.h"
#include "screens/lineedit/UIQuickCaipViewController.h"

namespace lineedit {

// The row count that is safe to index: the smallest of m_length and the six column sizes listed. A
// negative length gives 0.
int rowsOf(const NSATreeClass& tree) {
    std::size_t n = static_cast<std::size_t>(std::max(0, tree.m_length));
    for (std::size_t size : {tree.m_uint.size(), tree.m_code.size(), tree.m_name.size(), tree.m_state.size(),
                             tree.m_str1.size(), tree.m_pid.size()})
        n = std::min(n, size);
    return static_cast<int>(n);
}

double Surcharge::price() const { return platform::leadingDouble(pricePart); }

Surcharge readSurcharge(const std::string& entry) {
    Surcharge s;
    const auto semi = entry.find(';');
    // "12;1" gives price part "12" and flag "1". An entry with no semicolon, or one starting with
    // it, is not split, and both parts hold the whole entry.
    if (semi != std::string::npos && semi >= 1) {
        s.pricePart = entry.substr(0, semi);
        s.flag = entry.substr(semi + 1);
        s.split = true;
    } else {
        s.pricePart = entry;
        s.flag = entry;
    }
    return s;
}

std::string methodTitle(const std::string& name, const std::string& entry, const std::string& currency,
                        bool spacedWithCurrency) {
    const Surcharge s = readSurcharge(entry);
    // An entry that is not split is appended to the name exactly as written.
    if (!s.split) return name + entry;
    // The integer part, as the buttons have always shown it; an absurd entry must not overflow.
    const double price = s.price();
    // "12.8;0" shows 12; a price that is not finite, or whose size reaches 1e15, shows 0.
    const long long whole = std::isfinite(price) && std::fabs(price) < 1e15 ? static_cast<long long>(price) : 0;
    if (spacedWithCurrency) return platform::fmt("%@ %i%@", name, whole, currency);
    return platform::fmt("%@%i", name, whole);
}

std::shared_ptr<NSATreeClass> cookingMethodTree(const NSDishClass& line) {
    auto tree = std::make_shared<NSATreeClass>();
    auto db = NSServer::getCaipDB();
    // Names by id, the first of equal ids winning as in the menu's own look-up: a dish may offer
    // hundreds of methods in a menu of hundreds of tastes and methods.
    std::unordered_map<std::string_view, const std::string*> names;
    if (db)
        for (const auto& k : db->m_KwzfArray)
            if (k) names.try_emplace(k->m_strKouwid, &k->m_strKouw);
    // The appended comma gives the last item a terminator. Ids and prices are walked in step, and
    // the loop stops when either list runs out: "a,b" with prices "3" yields only a.
    const std::string ids = line.m_strZuofID + ",";
    const std::string prices = line.m_strZfjiag + ",";
    std::size_t i = 0, p = 0;
    while (true) {
        const auto ic = ids.find(',', i);
        const auto pc = prices.find(',', p);
        if (ic == std::string::npos || pc == std::string::npos) break;
        const std::string id = ids.substr(i, ic - i);
        // An empty id adds no row, but its price is still consumed, so later ids keep their own
        // prices.
        if (!id.empty()) {
            const auto named = names.find(id);
            const int row = tree->AddItem(id, named != names.end() ? *named->second : id, prices.substr(p, pc - p));
            // Methods the line already carries start marked 1; the rest start at -1.
            tree->m_uint[row] = line.FindKouwID(id) ? 1 : -1;
        }
        i = ic + 1;
        p = pc + 1;
    }
    return tree;
}

float methodSurcharge(const NSDishClass& line, const NSATreeClass& methods, const NSCaipDBClass* db) {
    // For add-on lines and lines without m_bisExp, a method that shares its name with a dish in
    // the menu is priced as that dish.
    const bool ownLines = line.m_bAddOn || !line.m_bisExp;
    double total = 0;
    for (int r = 1; r < rowsOf(methods); ++r) {
        if (methods.m_uint[r] != 1) continue;
        const double q = platform::leadingDouble(methods.m_str1[r]);
        std::shared_ptr<NSCaipClass> named = ownLines && db ? db->GetCaipFromName(methods.m_name[r]) : nullptr;
        // A named dish costs its price times the method's quantity times the line's quantity;
        // otherwise the entry's price times the quantity, so "5;0" with quantity "2" adds 10.
        if (named)
            total += platform::leadingDouble(named->m_strPrice) * q * line.m_fQuantity;
        else
            total += readSurcharge(methods.m_state[r]).price() * q;
    }
    return static_cast<float>(total);
}

namespace {

// Marks or asks for one row as a tap on an unmarked method does; true when a quantity is asked.
bool chooseRow(NSATreeClass& methods, int row) {
    // A marked row is simply unmarked.
    if (methods.m_uint[row] == 1) {
        methods.m_uint[row] = 0;
        return false;
    }
    const Surcharge entry = readSurcharge(methods.m_state[row]);
    // Flag "0" leaves the row unmarked and asks for a quantity; setMethodQuantity marks it once a
    // positive number is typed.
    if (entry.flag == "0") return true;
    // Flag "1" fixes the quantity at "1"; any other flag marks the row and keeps its quantity.
    if (entry.flag == "1") methods.m_str1[row].assign(1, '1');
    methods.m_uint[row] = 1;
    return false;
}

}  // namespace

bool tapMethod(NSATreeClass& methods, int row, bool severalAllowed) {
    if (row < 1 || row >= rowsOf(methods)) return false;
    // With several allowed, only the tapped row changes.
    if (severalAllowed) return chooseRow(methods, row);
    bool ask = false;
    // With one allowed, every other row, row 0 included, is cleared.
    for (int r = 0; r < rowsOf(methods); ++r) {
        if (r == row)
            ask = chooseRow(methods, r);
        else
            methods.m_uint[r] = 0;
    }
    return ask;
}

bool setMethodQuantity(NSATreeClass& methods, int row, const std::string& typed) {
    if (row < 1 || row >= rowsOf(methods)) return false;
    // The typed text must start with a positive number: "0" or "abc" is refused, and the row is
    // left as it was.
    if (!(platform::leadingDouble(typed) > 0)) return false;
    methods.m_uint[row] = 1;
    methods.m_str1[row] = typed;
    return true;
}

void markTastesFrom(const NSDishClass& line, NSATreeClass& tastes) {
    for (int r = 1; r < rowsOf(tastes); ++r)
        tastes.m_uint[r] = line.FindKouwID(tastes.m_code[r]) ? 1 : -1;
}

void takeMarks(NSDishClass& line, const NSATreeClass& tree) {
    for (int r = 1; r < rowsOf(tree); ++r) {
        // The id goes in with a trailing comma; every unmarked row, whether 0 or -1, is removed
        // from the line.
        if (tree.m_uint[r] == 1)
            line.AddKouwID(tree.m_code[r] + ",");
        else
            line.DelKouwID(tree.m_code[r]);
    }
}

void replaceFreeText(NSDishClass& line, NSCaipDBClass* db, const std::string& text) {
    // The line's current free text is removed before the new text goes in; the text is also stored
    // as the menu's m_strSpec.
    line.DelKouwID(line.GetKouwDefine());
    if (db) db->m_strSpec = text;
    line.AddKouwID(text + ",");
}

// %g drops trailing zeros: 3.0 shows as "3", and 2.5 as "2.5".
std::string numberText(double value) { return platform::fmt("%g", value); }

std::shared_ptr<ui::View> shadedScreen(const ScreenRoot* root) {
    // Without a root screen, a fixed 768 by 1004 frame is used.
    const ui::Rect frame = root ? root->frameRect() : ui::Rect{0, 0, 768, 1004};
    auto v = std::make_shared<ui::View>(ui::Rect{0, 0, frame.width(), frame.height()});
    v->setBackgroundColor(kit::kShade);
    return v;
}

std::optional<ui::Rect> screenRect(const ScreenRoot* root) {
    if (!root) return std::nullopt;
    return root->frameRect();
}

void fadeInDialog(ui::View& parent, ui::View& dialog, const std::optional<ui::Rect>& frame) {
    if (frame) dialog.setFrame(*frame);
    dialog.setAlpha(0);
    // The dialog is added fully transparent and faded in over 0.3 s.
    parent.addSubview(dialog.shared_from_this());
    ui::Animation::begin(std::nullopt);
    ui::Animation::setDuration(0.3);
    dialog.setAlpha(1);
    ui::Animation::commit();
}

void fadeOutDialog(ui::View& dialog, const std::string& name, std::function<void()> done) {
    // The weak pointer lets the view be freed during the fade; if it still exists at the end, it
    // is removed, and then done runs.
    std::weak_ptr<ui::View> weak = dialog.shared_from_this();
    ui::Animation::begin(name);
    ui::Animation::setDuration(0.3);
    ui::Animation::setDidStop([weak, done = std::move(done)](const std::optional<std::string>&, bool, void*) {
        if (auto view = weak.lock()) view->removeFromSuperview();
        if (done) done();
    });
    dialog.setAlpha(0);
    ui::Animation::commit();
}

void showOnlyInSight(ui::ScrollView& strip) {
    const ui::Rect sight = strip.bounds();
    // Items whose frames fall wholly outside the strip's visible bounds are hidden; the rest are
    // shown.
    for (const auto& item : strip.subviews()) item->setHidden(!item->frame().intersects(sight));
}

std::shared_ptr<UINumViewController> openPad(NSNumDlg* owner, ui::View& over, int tag, const std::string& preset,
                                             const std::string& title, bool sign,
                                             const std::optional<ui::Rect>& frame, UINumViewController::Kind kind,
                                             bool whole) {
    auto pad = std::make_shared<UINumViewController>();
    pad->upViewController = owner;
    pad->m_strNum = preset;
    pad->m_tag = tag;
    pad->canFuS = sign;
    pad->onlyWhole = whole;
    pad->kind = kind;
    pad->s_title = title;
    // Every field is set before view() builds the pad, which reads them.
    fadeInDialog(over, *pad->view(), frame);
    return pad;
}

UINumViewController::Kind padKind(int tag, bool sign) {
    using Kind = UINumViewController::Kind;
    using Form = UICaipFormViewController;
    // Both screens must use the same tags for these pads, or this one mapping would fit only one
    // of them.
    static_assert(Form::kMethodQuantityPad == UIQuickCaipViewController::kMethodQuantityPad &&
                  Form::kSurchargePad == UIQuickCaipViewController::kSurchargePad &&
                  Form::kSecondQuantityPad == UIQuickCaipViewController::kSecondQuantityPad);
    switch (tag) {
    case Form::kPricePad: return Kind::Price;
    case Form::kMethodQuantityPad: return Kind::MethodCount;
    case Form::kSurchargePad: return sign ? Kind::SignedSurcharge : Kind::Surcharge;
    default: return Kind::Quantity;  // the line's own and its count of pieces
    }
}

std::optional<UINumViewController::Typed> padNumber(const UINumViewController& pad, bool noneTaken) {
    auto typed = UINumViewController::typedNumber(pad.kind, pad.m_strNum);
    // When taking no number is allowed, an empty entry, or one that reads as zero, becomes 0
    // without a message; NoNumber text is not treated as zero.
    if (noneTaken && (pad.m_strNum.empty() || (typed.fault != UINumViewController::Typed::Fault::NoNumber &&
                                                typed.value == 0))) {
        return UINumViewController::Typed{{}, 0, "0", {}};
    }
    if (!typed) {
        report(typed.refusal);
        return std::nullopt;
    }
    return typed;
}

std::shared_ptr<UISelectViewController> openPicker(NSSelectDlg* owner, ui::View& over, std::shared_ptr<NSATreeClass> tree,
                                                   int tag, bool multi, const std::string& writeText,
                                                   const std::string& title, const std::optional<ui::Rect>& frame) {
    auto picker = std::make_shared<UISelectViewController>();
    picker->upViewController = owner;
    picker->m_tree = std::move(tree);
    picker->m_bmulti = multi;
    picker->m_tag = tag;
    picker->m_writeText = writeText;
    ui::View& dialog = *picker->view();
    // The title is set after view(), because m_title only exists once showInterface has built it.
    picker->m_title->setText(title);
    fadeInDialog(over, dialog, frame);
    return picker;
}

void report(const std::string& text) { showAlertOrMessage(word("tishi"), text, word("onok")); }

std::string word(const std::string& key) { return ScreenRoot::word(key); }

std::string wordFormat(const std::string& key, const std::vector<std::string>& args) {
    return ScreenRoot::wordFormat(key, args);
}

}  // namespace lineedit
