// The order-line editor's screen: its layout, the keypad, units, cooking methods, tastes, pads and
// the free-text slide. The commit is in UIQuickCaipViewControllerCommit.cpp.

#include "screens/lineedit/UIQuickCaipViewController.h"

#include <algorithm>

#include "core/NSServer.h"
#include "model/NSATreeClass.h"
#include "model/NSCaipClass.h"
#include "model/NSCaipDBClass.h"
#include "model/NSDishClass.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "screens/kit/ScreenKit.h"
#include "screens/kit/ScreenRoot.h"
#include "screens/kit/UINumViewController.h"
#include "screens/kit/UISelectViewController.h"
#include "screens/lineedit/LineEditKit.h"

using lineedit::word;

namespace {

// The card is 560 by 600 points and is centred on the shaded screen. The panel of controls fills
// the card below its top 53 points, so the panel is 600 - 53 = 547 points high.
constexpr double kCardWidth = 560;
constexpr double kCardHeight = 600;
constexpr double kPanelTop = 53;
// How far the panel slides up while the free text is typed, so the keyboard leaves it visible.
constexpr double kFreeTextLift = 140;
// The look of the method and unit buttons.
constexpr ui::Color kOptionInk = ui::Color::rgb(90, 111, 150);

// Makes a rounded text field in the body font, sets its delegate and adds it to `parent`. The
// caller keeps the returned pointer, and the parent holds the field as a subview.
std::shared_ptr<ui::TextField> field(ui::View& parent, const ui::Rect& frame, ui::TextFieldDelegate* delegate) {
    auto f = std::make_shared<ui::TextField>(frame);
    f->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    f->setFont(kit::bodyFont());
    f->setDelegate(delegate);
    parent.addSubview(f);
    return f;
}

}  // namespace

UIQuickCaipViewController::UIQuickCaipViewController(std::string nibName) : ui::ViewController(std::move(nibName)) {}

// The strips hold this editor as their delegate. Clearing the delegate stops a strip that is still
// held elsewhere from calling back into an editor that no longer exists.
UIQuickCaipViewController::~UIQuickCaipViewController() {
    if (sv_zuof) sv_zuof->setDelegate(nullptr);
    if (sv_guig) sv_guig->setDelegate(nullptr);
    // The pad and picker hold this editor as a plain owner pointer.
    if (numController) numController->upViewController = nullptr;
    if (selectController) selectController->upViewController = nullptr;
}

// False when no menu dish has been set, so every caller may use it before setM_caip.
bool UIQuickCaipViewController::isCustom() const { return m_caip_ && m_caip_->m_bCustom; }

void UIQuickCaipViewController::loadView() { setView(lineedit::shadedScreen(rootController_)); }

// Builds every control by hand, then fills them from the line. For example, on bounds of 1024 by
// 768 the card lands at x = (1024 - 560) / 2 = 232 and y = (768 - 600) / 2 = 84.
void UIQuickCaipViewController::viewDidLoad() {
    ui::View& v = *view();
    const ui::Rect bounds = v.bounds();
    card = std::make_shared<ui::View>(ui::Rect{(bounds.width() - kCardWidth) / 2, (bounds.height() - kCardHeight) / 2,
                                               kCardWidth, kCardHeight});
    card->setBackgroundColor(kit::kPanel);
    card->setClipsToBounds(true);
    v.addSubview(card);
    // With no line set, the title bar shows an empty title.
    auto bar = kit::titleBar(*card, kCardWidth, m_dish_ ? m_dish_->m_strCaipName : std::string());
    lb_title = bar.title;

    subview = std::make_shared<ui::View>(ui::Rect{0, kPanelTop, kCardWidth, kCardHeight - kPanelTop});
    card->addSubview(subview);
    ui::View& p = *subview;

    lb_shul = kit::label(p, {20, 14, 70, 44}, word("shul"));
    tf_num = field(p, {90, 14, 170, 44}, this);
    // The quantity field takes no touches: only the keypad and the +1/-1 buttons change its text.
    tf_num->setUserInteractionEnabled(false);
    tf_num->setFont(kit::bigFont());
    bt_minus = kit::button(p, {270, 14, 60, 44}, "-1", [this] { onDel(); });
    bt_add = kit::button(p, {338, 14, 60, 44}, "+1", [this] { onAdd(); });
    bt_tiaoz = kit::button(p, {406, 14, 134, 44}, "条/只", [this] { tiaoz(); });

    // The keypad: digits by their value as tag, then the point and backspace.
    v_keys = std::make_shared<ui::View>(ui::Rect{20, 68, 270, 240});
    p.addSubview(v_keys);
    // Twelve keys in four rows of three. The null entry marks the last slot, which becomes
    // backspace.
    const char* keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", nullptr};
    for (int i = 0; i < 12; ++i) {
        // A digit key's tag is its character minus '0', so "7" gives 7. The point gets kKeyPoint
        // (10) and the null slot gets kKeyBackspace (11).
        const int tag = keys[i] == nullptr ? kKeyBackspace : (keys[i][0] == '.' ? kKeyPoint : keys[i][0] - '0');
        // Columns are 92 points apart and rows 60 apart, with 86 by 54 keys. For example, key 10
        // ("0") sits in column 1, row 3, at x = 92, y = 180, inside the 270 by 240 keypad.
        const ui::Rect f{(i % 3) * 92.0, (i / 3) * 60.0, 86, 54};
        // Each key passes its own tag, captured by value, to onButtonNum. The backspace key is
        // titled with the "del" word.
        auto key = kit::button(*v_keys, f, keys[i] ? keys[i] : word("del"), [this, tag] { onButtonNum(tag); });
        key->setTitleFont(kit::bigFont());
        key->setTag(tag);
        if (tag == kKeyBackspace) bt_del = key;
    }

    tf_caipname = field(p, {310, 68, 230, 44}, this);
    tf_caipname->setPlaceholder("菜名");
    tf_price = field(p, {310, 120, 230, 44}, this);
    tf_price->setPlaceholder("单价");
    bt_kouw = kit::button(p, {310, 172, 110, 44}, "口味", [this] { onButtonKouw(); });
    bt_jiaj = kit::button(p, {430, 172, 110, 44}, "加价", [this] { OnButtonJiaj(); });
    tf_otherKouw = field(p, {310, 224, 230, 44}, this);
    tf_otherKouw->setPlaceholder(word("caipf2"));
    tf_otherKouw->setReturnKeyType(ui::ReturnKeyType::Done);

    lb_guig = kit::label(p, {20, 320, 70, 40}, word("guig"));
    sv_guig = std::make_shared<ui::ScrollView>(ui::Rect{90, 320, 450, 40});
    sv_guig->setDelegate(this);
    p.addSubview(sv_guig);
    lb_zuof = kit::label(p, {20, 372, 70, 40}, word("zuof2"));
    sv_zuof = std::make_shared<ui::ScrollView>(ui::Rect{90, 372, 450, 85});
    sv_zuof->setDelegate(this);
    p.addSubview(sv_zuof);

    bt_ok = kit::button(p, {20, 475, 250, 56}, word("onok2"), [this] { onOk(); }, kit::ButtonKind::Primary);
    bt_cancel = kit::button(p, {290, 475, 250, 56}, word("oncancel2"), [this] { onCancel(); });

    // The method tree of this opening does not exist yet: the surcharge starts from 0.
    showDishName();
    // loadZuof must come before showZuof, because showZuof sizes its buttons from m_zuofs_. Both
    // need sv_zuof, which is built above.
    loadZuof();
    showZuof();
    loadDanwShow();
    // Runs last, because it writes into the quantity field, the free-text field and the surcharge
    // button made above.
    loadModify();
}

// Drops every reference to the views so the next viewDidLoad can build them anew. The lazily made
// method buttons and the unit buttons are dropped with them.
void UIQuickCaipViewController::viewDidUnload() {
    subview.reset();
    card.reset();
    v_keys.reset();
    tf_num.reset();
    tf_caipname.reset();
    tf_price.reset();
    tf_otherKouw.reset();
    lb_shul.reset();
    lb_guig.reset();
    lb_zuof.reset();
    lb_title.reset();
    bt_del.reset();
    bt_ok.reset();
    bt_cancel.reset();
    bt_kouw.reset();
    bt_jiaj.reset();
    bt_add.reset();
    bt_minus.reset();
    bt_tiaoz.reset();
    sv_zuof.reset();
    sv_guig.reset();
    zuofbts.clear();
    guigbts.clear();
}

// ---- preset, methods, units, fields ----------------------------------------------------------

void UIQuickCaipViewController::loadModify() {
    // Without a line there is nothing to preset, and the fields keep what viewDidLoad gave them.
    if (!m_dish_) return;
    auto db = NSServer::getCaipDB();
    // Marks the line's tastes in the shared taste tree, so the taste picker opens with them
    // already ticked.
    if (db && db->m_kouws) lineedit::markTastesFrom(*m_dish_, *db->m_kouws);
    tf_otherKouw->setText(m_dish_->GetKouwDefine());
    tf_num->setText(lineedit::numberText(m_dish_->m_fQuantity));
    // The surcharge shows on its button only when it is not zero. For example, 2.5 gives the title
    // "+2.5".
    if (m_dish_->m_fPrice3 != 0) bt_jiaj->setTitle(platform::fmt("+%g", m_dish_->m_fPrice3));
}

// Without a line, the methods are an empty tree, so the method strip shows no buttons.
void UIQuickCaipViewController::loadZuof() {
    // Method quantities start empty, in modify mode too: the stored ones are not read back.
    m_zuofs_ = m_dish_ ? lineedit::cookingMethodTree(*m_dish_) : std::make_shared<NSATreeClass>();
}

// Unit and cooking-method buttons are wide enough for a method's name with its surcharge
// ("加辣 2元") in the 14-point bold their titles use; narrower ones cut the name off.
constexpr double kOptionWidth = 105;
// Buttons are 105 points wide on a 110-point pitch, which leaves 5 points between neighbours.
constexpr double kOptionPitch = 110;

std::shared_ptr<ui::Button> UIQuickCaipViewController::optionButton(ui::View& parent, const ui::Rect& frame,
                                                                    const std::string& title, bool checked) {
    static const std::string kBackground = "2-82.png";
    auto b = std::make_shared<ui::Button>(ui::Button::Type::Custom, frame);
    b->setBackgroundImage(kit::picture(kBackground));
    // Clear of the check mark at its left.
    b->setContentEdgeInsets({0, 16, 0, 0});
    b->setTitle(title);
    b->setTitleColor(kOptionInk);
    b->setTitleFont(ui::Font::boldSystemFont(14));
    // A checked button gets the check-mark picture as a new subview. The next line places that
    // just-added subview at (5, 18), 21 by 18 points.
    if (checked) b->addSubview(std::make_shared<ui::ImageView>(kit::picture("2-83.png")));
    if (checked) b->subviews().back()->setFrame({5, 18, 21, 18});
    parent.addSubview(b);
    return b;
}

// Throws away the shown method buttons and makes room for one null slot per method. Row 0 of the
// tree is not a method, hence rows - 1.
void UIQuickCaipViewController::showZuof() {
    for (auto& b : zuofbts)
        if (b) b->removeFromSuperview();
    const int m = m_zuofs_ ? lineedit::rowsOf(*m_zuofs_) - 1 : 0;
    zuofbts.assign(static_cast<std::size_t>(std::max(0, m)), nullptr);
    // Methods stand two to a column. For example, 5 methods need (5 + 1) / 2 = 3 columns, so the
    // content is 3 * 110 = 330 points wide. With no rows, m is -1 and the width is 0.
    sv_zuof->setContentSize({((m + 1) / 2) * kOptionPitch, 85});
    showZuofInSight();
}

void UIQuickCaipViewController::showZuofInSight() {
    // A dish may offer hundreds of methods: their buttons are made as they scroll into sight.
    const ui::Rect sight = sv_zuof->bounds();
    const std::string currency = word("yuan");
    for (int i = 1; i <= static_cast<int>(zuofbts.size()); ++i) {
        // Row i goes to column (i - 1) / 2 and line (i - 1) % 2. For example, row 4 sits at x =
        // 110, y = 45, the lower line of the second column.
        const ui::Rect f{((i - 1) / 2) * kOptionPitch, ((i - 1) % 2) * 45.0, kOptionWidth, 40};
        auto& slot = zuofbts[static_cast<std::size_t>(i - 1)];
        // A slot that already has a button is kept as it is. Only showZuof clears the slots, so a
        // button's check mark changes only when showZuof runs.
        if (slot || !f.intersects(sight)) continue;
        // The button shows a check mark when the method's m_uint is 1.
        slot = optionButton(*sv_zuof, f, lineedit::methodTitle(m_zuofs_->m_name[i], m_zuofs_->m_state[i], currency, true),
                            m_zuofs_->m_uint[i] == 1);
        slot->setTag(i);
        slot->addTarget(ui::ControlEvent::TouchUpInside, [this, i](ui::Control&) { selectZuof(i); });
    }
    lineedit::showOnlyInSight(*sv_zuof);
}

// Unlike the methods, every unit button is made at once, in one line on a 110-point pitch. The
// check mark goes to the unit whose name equals the line's current unit.
void UIQuickCaipViewController::loadDanwShow() {
    for (auto& b : guigbts) b->removeFromSuperview();
    guigbts.clear();
    if (!m_dish_ || m_dish_->m_muNameArray.empty()) return;
    const auto& names = m_dish_->m_muNameArray;
    sv_guig->setContentSize({names.size() * kOptionPitch, 40});
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto b = optionButton(*sv_guig, {i * kOptionPitch, 0, kOptionWidth, 40}, names[i], names[i] == m_dish_->m_strUnits);
        const int index = static_cast<int>(i);
        b->setTag(index);
        b->addTarget(ui::ControlEvent::TouchUpInside, [this, index](ui::Control&) { selectDanw(index); });
        guigbts.push_back(std::move(b));
    }
    lineedit::showOnlyInSight(*sv_guig);
}

// On the method strip, scrolling makes the buttons that come into sight. On the unit strip, it
// only hands the strip to showOnlyInSight.
void UIQuickCaipViewController::scrollViewDidScroll(ui::ScrollView& strip) {
    if (&strip == sv_zuof.get())
        showZuofInSight();
    else
        lineedit::showOnlyInSight(strip);
}

void UIQuickCaipViewController::showDishName() {
    if (!m_dish_) return;
    auto db = NSServer::getCaipDB();
    // Recomputed on each call from the currently marked methods. When m_zuofs_ is null, the method
    // surcharge is 0.
    m_dish_->m_fPrice2 = m_zuofs_ ? lineedit::methodSurcharge(*m_dish_, *m_zuofs_, db.get()) : 0.0f;
    // The name and price fields are filled only while the name field is empty. After the first
    // fill, later calls keep what the waiter typed.
    if (tf_caipname->text().empty()) {
        tf_caipname->setText(m_dish_->m_strCaipName);
        tf_price->setText(m_dish_->m_strPrice);
    }
    // A menu dish's name is locked. Its price can be typed only when the menu dish has m_iPrice 1.
    // A custom dish's fields are not touched here.
    if (!isCustom()) {
        tf_caipname->setUserInteractionEnabled(false);
        tf_price->setUserInteractionEnabled(m_caip_ && m_caip_->m_iPrice == 1);
    }
}

void UIQuickCaipViewController::selectDanw(int index) {
    if (!m_dish_ || index < 0) return;
    const auto i = static_cast<std::size_t>(index);
    // The index is checked against the names only. The price list may be shorter, which the next
    // test allows for.
    if (i >= m_dish_->m_muNameArray.size()) return;
    // A unit without a price of its own keeps the line's price.
    if (i < m_dish_->m_muPriceArray.size() && !m_dish_->m_muPriceArray[i].empty())
        m_dish_->m_strPrice = m_dish_->m_muPriceArray[i];
    m_dish_->m_strUnits = m_dish_->m_muNameArray[i];
    showDishName();
    // The unit's price shows in the field (a price typed for a dish priced at ordering gives way
    // to it); a custom dish keeps what was typed. Method taps leave the field alone.
    if (!isCustom()) tf_price->setText(m_dish_->m_strPrice);
    // Rebuilds the unit buttons so the check mark moves to the chosen unit.
    loadDanwShow();
}

void UIQuickCaipViewController::selectZuof(int row) {
    if (!m_zuofs_) return;
    const bool several = m_caip_ && m_caip_->m_iMultizuof != 0;
    // tapMethod changes the marks and returns whether a count must be asked for the tapped row.
    const bool ask = lineedit::tapMethod(*m_zuofs_, row, several);
    if (ask) {
        changeZuoShulRow = row;
        const std::string typed = m_zuofs_->m_str1[row];
        // The pad opens preset to the row's typed count, or to "1" when none was typed yet.
        openPad(kMethodQuantityPad, typed.empty() ? "1" : typed, several ? "请输入做法数量:" : "", false,
                lineedit::screenRect(rootController_));
        // When several methods are allowed, the strip is redrawn only after a count is accepted.
        // NumDlgOk does that redraw when setMethodQuantity succeeds.
        if (several) return;
    }
    showDishName();
    showZuof();
}

// ---- keypad ------------------------------------------------------------------------------------

void UIQuickCaipViewController::onButtonNum(int tag) {
    // Some traces. "0" then 5 gives "5". "12" then point gives "12.", and a second point is
    // ignored. "0" then point gives ".", which becomes "0.". Backspace on "7" gives "0".
    std::string text = tf_num->text();
    if (tag == kKeyBackspace) {
        if (text.size() > 1)
            text.pop_back();
        else
            text.assign(1, '0');
    } else {
        // Another tag is an empty key.
        const char key = tag >= 0 && tag <= 9 ? static_cast<char>('0' + tag) : (tag == kKeyPoint ? '.' : '\0');
        const bool hasPoint = text.find('.') != std::string::npos;
        // A text whose leading number is 0 and that has no point is replaced by the key pressed,
        // not appended to. This keeps "05" from forming.
        if (platform::leadingInt(text) == 0 && !hasPoint) {
            text.clear();
            if (key) text.push_back(key);
        } else if (key && !(key == '.' && hasPoint)) {
            text.push_back(key);
        }
    }
    if (text == ".") text = "0.";
    tf_num->setText(text);
}

void UIQuickCaipViewController::onAdd() {
    // Steps the text by 1 within the quantity limits. A refused step is reported and leaves the
    // text unchanged.
    const auto stepped = UINumViewController::steppedNumber(UINumViewController::Kind::Quantity, tf_num->text(), 1);
    if (!stepped) {
        lineedit::report(stepped.refusal);
        return;
    }
    tf_num->setText(stepped.text);
}

void UIQuickCaipViewController::onDel() {
    // Takes 1 from the number at the start of the text. For example, "3.5" becomes "2.5".
    tf_num->setText(lineedit::numberText(platform::leadingDouble(tf_num->text()) - 1));
}

// ---- tastes ------------------------------------------------------------------------------------

void UIQuickCaipViewController::onButtonKouw() {
    // Only one dialog at a time: while a pad or picker is open, the tastes button does nothing.
    if (selectController || numController) return;
    auto db = NSServer::getCaipDB();
    // The picker works on a copy: its marks become the choice only at its OK.
    auto copy = std::make_shared<NSATreeClass>();
    if (db && db->m_kouws) copy->copy(*db->m_kouws);
    selectController = lineedit::openPicker(this, *view(), copy, kTastePicker, true, std::string(),
                                            lineedit::wordFormat("caipf6", {m_dish_ ? m_dish_->m_strCaipName : std::string()}),
                                            lineedit::screenRect(rootController_));
}

// Only the taste picker's OK writes back. Its marks replace those of the shared taste tree, and
// the picker then closes the same way a cancel does.
void UIQuickCaipViewController::SelectDlgOk() {
    if (!selectController) return;
    auto db = NSServer::getCaipDB();
    if (selectController->m_tag == kTastePicker && db && db->m_kouws && selectController->m_tree)
        db->m_kouws->copy(*selectController->m_tree);
    SelectDlgCancel();
}

void UIQuickCaipViewController::SelectDlgCancel() {
    lineedit::closeDialog(*this, &UIQuickCaipViewController::selectController, "SelectBack");
}

// ---- pads --------------------------------------------------------------------------------------

void UIQuickCaipViewController::openPad(int tag, const std::string& preset, const std::string& title, bool sign,
                                        const std::optional<ui::Rect>& frame) {
    // A second pad is not opened over one that is already open.
    if (numController) return;
    // The second quantity counts pieces (fish, crabs): a whole number.
    numController = lineedit::openPad(this, *view(), tag, preset, title, sign, frame, lineedit::padKind(tag, sign),
                                      tag == kSecondQuantityPad);
}

void UIQuickCaipViewController::closePad() {
    lineedit::closeDialog(*this, &UIQuickCaipViewController::numController, "ShulBack");
}

void UIQuickCaipViewController::OnButtonJiaj() {
    if (!m_dish_) return;
    // The pad's sign option is on only for a custom dish.
    openPad(kSurchargePad, lineedit::numberText(m_dish_->m_fPrice3), "请输入加价金额:", isCustom(),
            lineedit::screenRect(rootController_));
}

void UIQuickCaipViewController::tiaoz() {
    if (!m_dish_) return;
    openPad(kSecondQuantityPad, lineedit::numberText(m_dish_->m_fQuantity2), word("caipf1"), false, std::nullopt);
}

void UIQuickCaipViewController::NumDlgOk() {
    if (!numController || !m_dish_) return;
    const UINumViewController& pad = *numController;
    // Whatever the tag, a typed value that padNumber refuses leaves the pad open.
    const auto typed = lineedit::padNumber(pad, pad.m_tag != kMethodQuantityPad);
    if (!typed) return;
    switch (pad.m_tag) {
    case kMethodQuantityPad:
        // A refused method count is reported, and the pad stays open for another try.
        if (!m_zuofs_ || !lineedit::setMethodQuantity(*m_zuofs_, changeZuoShulRow, typed->text)) {
            lineedit::report(word("quickcaip1"));
            return;
        }
        showDishName();
        showZuof();
        break;
    case kSurchargePad:
        m_dish_->m_fPrice3 = static_cast<float>(typed->value);
        // The button title follows the new surcharge. For example, 3 shows as "+3".
        bt_jiaj->setTitle(platform::fmt("+%g", m_dish_->m_fPrice3));
        break;
    case kSecondQuantityPad:
        m_dish_->m_fQuantity2 = static_cast<float>(typed->value);
        break;
    default:
        // Any other tag changes nothing, but the pad still closes.
        break;
    }
    closePad();
}

void UIQuickCaipViewController::NumDlgCancel() { closePad(); }

void UIQuickCaipViewController::alertViewClickedButtonAtIndex(ui::AlertView&, int) { NSServer::setIsShowAlert(false); }

// ---- text fields -------------------------------------------------------------------------------

bool UIQuickCaipViewController::textFieldShouldBeginEditing(ui::TextField&) { return true; }

void UIQuickCaipViewController::textFieldDidBeginEditing(ui::TextField& f) {
    // The lift clears the on-screen keyboard; a hardware keyboard covers nothing.
    if (&f != tf_otherKouw.get() || !ui::Window::keyboardCoversScreen(f)) return;
    // Raises the panel 140 points over 0.3 seconds, and only for the free-text field.
    // textFieldDidEndEditing lowers it by the same amount, so the two must stay paired.
    ui::Animation::begin(std::string());
    ui::Animation::setDuration(0.3);
    ui::Rect r = subview->frame();
    subview->setFrame({r.x(), r.y() - kFreeTextLift, r.width(), r.height()});
    ui::Animation::commit();
}

void UIQuickCaipViewController::textFieldDidEndEditing(ui::TextField& f) {
    // subview may already be gone if the view was unloaded while the field was editing.
    if (&f != tf_otherKouw.get() || !subview || !ui::Window::keyboardCoversScreen(f)) return;
    ui::Animation::begin(std::string());
    ui::Animation::setDuration(0.3);
    ui::Rect r = subview->frame();
    subview->setFrame({r.x(), r.y() + kFreeTextLift, r.width(), r.height()});
    ui::Animation::commit();
}

bool UIQuickCaipViewController::textFieldShouldReturn(ui::TextField& f) {
    f.resignFirstResponder();
    return true;
}

void UIQuickCaipViewController::onCancel() {
    // Closing the editor is left to the root; without a root, cancel does nothing.
    if (rootController_) rootController_->quickCaipBack();
}
