/*
 * Shows the items of one set-meal order line in a table, with a bottom strip that counts them and
 * adds up their prices, and lets the guest remove an item, open its detail or ask the root to add
 * another. getSelectDish hands in the line; loadExDishs then fills the item list from the line or,
 * the first time, from the menu's BOM table. The line's m_ExDishs and the dishes in m_ExCaips_ are
 * kept in step by loadExDishs, addItem and removeBomCai, so row r of the table reads entry r of
 * both. Every table reload refreshes the bottom strip and trims the tile cache. In sold-out mode
 * (type kSoldOut) the same table lists dishes with their descriptions: no add or remove buttons,
 * no totals, no detail, and rows as tall as their text.
 */
#include "screens/menu/UITaoCanViewController.h"

#include <algorithm>
#include <cmath>

#include "core/NSServer.h"
#include "core/NSStaticUnit.h"
#include "model/NSATreeClass.h"
#include "model/NSCaipDBClass.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TableViewCell.h"
#include "screens/kit/ScreenKit.h"
#include "screens/kit/ScreenRoot.h"
#include "screens/menu/MenuKit.h"
#include "screens/menu/NSCaipViewCell.h"

namespace {

constexpr const char* kSoldOutTitle = "沽清列表";
constexpr const char* kDemoMarker = "测试^";
constexpr double kBottomHeight = 72;
// The height of every row outside sold-out mode, and the least height of a sold-out row.
constexpr double kRowHeight = 80;

// A sold-out row: the description runs under the name across the row, as many lines as it takes,
// and the row grows to hold it. A text view keeps 8 points of margin on every side.
constexpr double kSoldOutTextLeft = 105, kSoldOutTextTop = 35, kSoldOutRight = 16, kTextMargin = 8;
// The price label of a sold-out row is this wide, right-aligned against kSoldOutRight; the name
// gets the rest of the row between x 110 and the price.
constexpr double kSoldOutPriceWidth = 220;

ui::Font itemTextFont() { return ui::Font::systemFont(15); }

// Width of the description label: the row less the left offset and right margin, never negative. A
// row 768 wide gives 768 − 105 − 16 = 647.
double soldOutTextWidth(double rowWidth) { return std::max(0.0, rowWidth - kSoldOutTextLeft - kSoldOutRight); }

// Height of the description label: the text is measured at the label width less both margins,
// rounded up, and the top and bottom margins are added back. At row width 768 the text is measured
// 631 wide, and a measured 40.3 becomes 41 + 16 = 57.
double soldOutTextHeight(const std::string& text, double rowWidth) {
    const double inner = std::max(0.0, soldOutTextWidth(rowWidth) - 2 * kTextMargin);
    return std::ceil(ui::measureText(text, itemTextFont(), inner).height) + 2 * kTextMargin;
}

// An item dish for a line whose dish the menu lacks: what the line itself knows of it.
std::shared_ptr<NSCaipClass> placeholderFor(const NSDishClass& line) {
    // Only the ID, name, price and unit are filled in after Clear, so the row shows the line's own
    // name and price, and itemPicture decides the thumbnail from that ID.
    auto dish = std::make_shared<NSCaipClass>();
    dish->Clear();
    dish->setM_strID(line.m_strCaipID);
    dish->m_strName = line.m_strCaipName;
    dish->m_strPrice = line.m_strPrice;
    dish->m_strDanw = line.m_strUnits;
    return dish;
}

// The thumbnail of an item: the picture folder's, the demo picture by its picture number, or
// the no-picture one.
std::shared_ptr<ui::Image> itemPicture(const NSCaipClass& dish) {
    bool exists = false;
    auto image = menu::folderPicture(dish.strID(), "T.BMP", &exists);
    if (exists) return image;
    // The number that platform::leadingLongLong reads right after the marker picks the demo
    // picture one above it: a 4 there gives "t5t.bmp".
    if (auto at = dish.m_strName3.find(kDemoMarker); at != std::string::npos) {
        const long long number = platform::leadingLongLong(dish.m_strName3.substr(at + std::string(kDemoMarker).size()));
        return kit::picture(platform::fmt("t%lldt.bmp", number + 1));
    }
    return kit::picture("nopic1.bmp");
}

}  // namespace

UITaoCanViewController::UITaoCanViewController(std::string nibName) : ui::ViewController(std::move(nibName)) {}

// The table holds this controller as a raw data source and delegate; both are cleared so the
// table, which the view may still hold, never calls into a destroyed controller.
UITaoCanViewController::~UITaoCanViewController() {
    if (tb_dishs_) {
        tb_dishs_->setDataSource(nullptr);
        tb_dishs_->setTableDelegate(nullptr);
    }
}

// Only stores the line; the item lists are not rebuilt until loadExDishs runs. Answers true in
// every case.
bool UITaoCanViewController::getSelectDish(const std::shared_ptr<NSDishClass>& line) {
    m_dish_ = line;
    return true;
}

// With no line, callers get a shared empty list, so counting and looping need no null check.
const NSDishList& UITaoCanViewController::m_ExDishs() const {
    static const NSDishList none;
    return m_dish_ ? m_dish_->m_ExDishs : none;
}

// A line already marked m_bisExp keeps its items, and each only gets its dish (or a placeholder);
// an unmarked line is marked, emptied and filled from the BOM, whose columns pair the line's dish
// ID (m_str1) with an item's dish ID (m_str2).
void UITaoCanViewController::loadExDishs() {
    m_ExCaips_.clear();
    if (!m_dish_) return;
    auto db = NSServer::getCaipDB();
    if (m_dish_->m_bisExp) {
        // Every item keeps a dish beside it, so rows, removal and the adders stay in step even
        // for an item the menu no longer has.
        for (const auto& item : m_dish_->m_ExDishs) {
            auto dish = db ? db->GetCaipFromID(item->caipID()) : nullptr;
            m_ExCaips_.push_back(dish ? dish : placeholderFor(*item));
        }
        return;
    }
    // Marking comes first, so a later call keeps what is built here, even when there is no BOM and
    // nothing is added.
    m_dish_->m_bisExp = true;
    m_dish_->m_ExDishs.clear();
    if (!db || !db->m_Bom) return;
    const auto& bom = *db->m_Bom;
    // k starts at 1, so entry 0 of the columns is never read, and the walk stops at the shorter
    // column. Each match adds one item of quantity 1; an item ID the menu lacks is skipped, not
    // given a placeholder.
    for (std::size_t k = 1; k < bom.m_str1.size() && k < bom.m_str2.size(); ++k) {
        if (bom.m_str1[k] != m_dish_->caipID()) continue;
        auto dish = db->GetCaipFromID(bom.m_str2[k]);
        if (!dish) continue;
        auto item = std::make_shared<NSDishClass>();
        item->Release();
        item->CopyCaip(dish);
        item->m_bisExp = true;
        item->m_fQuantity = 1;
        item->m_fQuantity2 = 0;
        addItem(item, dish);
    }
}

// Appends to both lists together; without a current line or without a line given, nothing changes.
// A missing dish gets a placeholder so the two lists keep the same length.
void UITaoCanViewController::addItem(const std::shared_ptr<NSDishClass>& line, const std::shared_ptr<NSCaipClass>& dish) {
    if (!m_dish_ || !line) return;
    m_dish_->m_ExDishs.push_back(line);
    m_ExCaips_.push_back(dish ? dish : placeholderFor(*line));
}

// ---- View ------------------------------------------------------------------------------------

void UITaoCanViewController::loadView() {
    // The table fills the space between the title bar and a bottom strip kBottomHeight tall; the
    // three labels are added to the view after the strip and placed over it: caption, item count
    // and sum from left to right.
    const ui::Rect frame = menu::screenRect(rootController_);
    setView(kit::screenView(frame));
    auto& v = *view();
    const double w = frame.width(), h = frame.height();
    auto act = [this](void (UITaoCanViewController::*op)()) { return menu::action(*this, op); };
    auto bar = kit::titleBar(v, w, "套餐明细", act(&UITaoCanViewController::onCancel));
    bt_back_ = bar.back;
    lb_title_ = bar.title;
    // Sits at the right of the title bar, 24 points in from the edge; sold-out mode hides it by
    // alpha in viewDidLoad.
    bt_add_ = kit::button(*bar.bar, {w - 24 - 120, (kit::kBarHeight - kit::kTouch) / 2, 120, kit::kTouch}, "添加",
                          act(&UITaoCanViewController::addCaip), kit::ButtonKind::OnBar);

    tb_dishs_ = std::make_shared<ui::TableView>(ui::Rect{0, kit::kBarHeight, w, h - kit::kBarHeight - kBottomHeight});
    tb_dishs_->setDataSource(this);
    tb_dishs_->setTableDelegate(this);
    v.addSubview(tb_dishs_);

    im_bottom_ = std::make_shared<ui::View>(ui::Rect{0, h - kBottomHeight, w, kBottomHeight});
    im_bottom_->setBackgroundColor(kit::kBar);
    v.addSubview(im_bottom_);
    const double y = h - kBottomHeight + (kBottomHeight - 40) / 2;
    lb_moneytitle_ = kit::label(v, {24, y, 260, 40}, "", kit::bodyFont(), ui::TextAlignment::Left, kit::kOnDark);
    lb_shul_ = kit::label(v, {290, y, 120, 40}, "", kit::bigFont(), ui::TextAlignment::Right, kit::kOnDark);
    lb_money_ = kit::label(v, {w - 24 - 300, y, 300, 40}, "", kit::bigFont(), ui::TextAlignment::Right, kit::kOnDark);
}

void UITaoCanViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // type_ is read here only once for the button and the title, so it must be set before the view
    // loads.
    if (type_ == kSoldOut) {
        bt_add_->setAlpha(0);
        lb_title_->setText(kSoldOutTitle);
    }
}

// Drops every view reference that loadView made; loadView builds them all again.
void UITaoCanViewController::viewDidUnload() {
    tb_dishs_.reset();
    bt_add_.reset();
    bt_back_.reset();
    lb_title_.reset();
    lb_moneytitle_.reset();
    lb_shul_.reset();
    lb_money_.reset();
    im_bottom_.reset();
}

// Called from numberOfSections, so every table reload recomputes it. The count is the number of
// item lines, not their quantities; the sum adds GetPrice of each item.
void UITaoCanViewController::showCaipMoney() {
    if (type_ == kSoldOut) {
        lb_moneytitle_->setText("");
        lb_shul_->setText("");
        lb_money_->setText("");
        // The strip turns clear as well, so nothing of the totals shows in sold-out mode.
        im_bottom_->setBackgroundColor(ui::Color::clearColor());
        return;
    }
    float sum = 0;
    for (const auto& item : m_ExDishs()) sum += item->GetPrice();
    lb_moneytitle_->setText(menu::word("allfensallmoney"));
    lb_shul_->setText(platform::fmt("%i", static_cast<int>(m_ExDishs().size())));
    lb_money_->setText(platform::amountText(sum));
}

// ---- Table -----------------------------------------------------------------------------------

int UITaoCanViewController::numberOfSections(ui::TableView&) {
    showCaipMoney();
    // Rows past the items have no tile any more.
    if (caipViewCells_.size() > m_ExCaips_.size()) caipViewCells_.resize(m_ExCaips_.size());
    return 1;
}

int UITaoCanViewController::numberOfRows(ui::TableView&, int) {
    // At least one row, so an empty set meal still shows a single blank row (cellForRow returns an
    // empty cell past the items).
    return std::max(1, static_cast<int>(m_ExCaips_.size()));
}

// In sold-out mode the dish's description from the picture folder, when there is one; otherwise
// quantity, unit and tastes, the tastes from GetKouwShulString for an unsent line and from
// m_strKouw for any other. Empty for a row outside either list.
std::string UITaoCanViewController::itemText(int row) const {
    if (row < 0 || row >= static_cast<int>(m_ExCaips_.size()) || row >= static_cast<int>(m_ExDishs().size())) return {};
    const NSCaipClass& dish = *m_ExCaips_[row];
    const NSDishClass& line = *m_ExDishs()[row];
    if (type_ == kSoldOut) {
        if (auto description = menu::folderDescription(dish.strID())) return *description;
    }
    const std::string tastes = line.isUnsent() ? line.GetKouwShulString() : line.m_strKouw;
    return menu::wordFormat("taocan2", {static_cast<double>(line.m_fQuantity), line.m_strUnits, tastes});
}

// A sold-out row is as tall as its description needs below kSoldOutTextTop, never less than
// kRowHeight: a 57-point text gives ceil(35 + 57) = 92.
double UITaoCanViewController::heightForRow(ui::TableView& table, const ui::IndexPath& path) {
    if (type_ != kSoldOut) return kRowHeight;
    const double needed = kSoldOutTextTop + soldOutTextHeight(itemText(path.row), table.bounds().width());
    return std::max(kRowHeight, std::ceil(needed));
}

std::shared_ptr<ui::TableViewCell> UITaoCanViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, "SimpleTableIdentifier");
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    const int r = path.row;
    if (r < 0 || r >= static_cast<int>(m_ExCaips_.size()) || r >= static_cast<int>(m_ExDishs().size())) return cell;
    const NSCaipClass& dish = *m_ExCaips_[r];
    const NSDishClass& line = *m_ExDishs()[r];

    // One holder per row: a row built again replaces the one built before.
    auto tile = std::make_shared<NSCaipViewCell>();
    // Each call makes a new cell and a new tile; the tile replaces any cached one at this row.
    tile->num = r;
    if (static_cast<int>(caipViewCells_.size()) <= r) caipViewCells_.resize(r + 1);
    caipViewCells_[r] = tile;

    // The thumbnail is fitted by its own size into a 105 by 79 box at the row's left, and the
    // picture button takes the same frame.
    auto image = NSStaticUnit::createRoundedRectImage(itemPicture(dish), {});
    tile->cappicIV->setImage(image);
    tile->cappicIV->setFrame(NSStaticUnit::getCaipICGRect(image ? image->size() : ui::Size{}, {0, 1, 105, 79}));

    // tagAction hands the button's tag to the handler, so each button is tagged with its row.
    auto wire = [this](ui::Button& button, void (UITaoCanViewController::*op)(int)) {
        button.addTarget(ui::ControlEvent::TouchUpInside, menu::tagAction(*this, op));
    };
    tile->ShowCaipB->setFrame(tile->cappicIV->frame());
    tile->ShowCaipB->setTag(r);
    wire(*tile->ShowCaipB, &UITaoCanViewController::showBigCai);
    tile->SelCaipB->setFrame({245, 7, 60, 26});
    tile->SelCaipB->setTag(r);
    tile->SelCaipB->setTitle(menu::word("moveout"));
    tile->SelCaipB->setTitleFont(ui::Font::systemFont(14));
    tile->SelCaipB->setBackgroundImage(kit::picture(kit::interfacePicture(117)));
    wire(*tile->SelCaipB, &UITaoCanViewController::removeBomCai);

    tile->nameL->setFrame({110, 5, 150, 30});
    tile->nameL->setText(dish.m_strName);
    tile->nameL->setFont(ui::Font::boldSystemFont(15));
    tile->priceL->setFrame({200, 38, 100, 30});
    tile->priceL->setFont(ui::Font::systemFont(15));
    tile->priceL->setText(menu::wordFormat("taocan1", {static_cast<double>(line.GetPrice()), menu::word("yuan")}));
    const std::string text = itemText(r);
    tile->textL->setFrame({105, 35, 100, 60});
    tile->textL->setFont(itemTextFont());
    tile->textL->setTextColor(ui::Color::blackColor());
    // Sold-out rows widen the description to the row width and move the price to the right edge,
    // with the name taking the space between.
    if (type_ == kSoldOut) {
        const double w = table.bounds().width();
        tile->textL->setFrame({kSoldOutTextLeft, kSoldOutTextTop, soldOutTextWidth(w), soldOutTextHeight(text, w)});
        tile->priceL->setFrame({w - kSoldOutRight - kSoldOutPriceWidth, 5, kSoldOutPriceWidth, 30});
        tile->priceL->setTextAlignment(ui::TextAlignment::Right);
        tile->nameL->setFrame({110, 5, w - kSoldOutRight - kSoldOutPriceWidth - 110, 30});
    }
    tile->textL->setText(text);

    auto& content = *cell->contentView();
    // The remove button is only placed outside sold-out mode.
    if (type_ != kSoldOut) content.addSubview(tile->SelCaipB);
    for (auto& v : std::vector<std::shared_ptr<ui::View>>{tile->ShowCaipB, tile->textL, tile->cappicIV, tile->nameL, tile->priceL})
        content.addSubview(v);

    // Each state from soldOutStates rewrites the price around the price text shown so far, so
    // several states stack; state "0" also retitles the remove button.
    for (const auto& state : menu::soldOutStates(dish.strID())) {
        if (state == "0") tile->SelCaipB->setTitle(menu::word("yigq2"));
        tile->priceL->setText(state == "0" ? menu::wordFormat("yigq1", {tile->priceL->text()}, "%@")
                                           : menu::wordFormat("yigq3", {tile->priceL->text(), state}, "%@"));
    }
    return cell;
}

// ---- Actions ---------------------------------------------------------------------------------

void UITaoCanViewController::addCaip() {
    if (rootController_) rootController_->bomAddCaip();
}

void UITaoCanViewController::onCancel() {
    if (rootController_) rootController_->BomCaiBackToSelect();
}

// Removes the item from the line and its dish from m_ExCaips_, the second erase guarded on its own
// length; the reload then refreshes the totals and trims the tile cache.
void UITaoCanViewController::removeBomCai(int row) {
    if (!m_dish_ || row < 0 || row >= static_cast<int>(m_dish_->m_ExDishs.size())) return;
    m_dish_->m_ExDishs.erase(m_dish_->m_ExDishs.begin() + row);
    if (row < static_cast<int>(m_ExCaips_.size())) m_ExCaips_.erase(m_ExCaips_.begin() + row);
    tb_dishs_->reloadData();
}

void UITaoCanViewController::showBigCai(int row) {
    // Sold-out rows open nothing; otherwise the root shows the item line's detail.
    if (type_ == kSoldOut || row < 0 || row >= static_cast<int>(m_ExDishs().size())) return;
    if (rootController_) rootController_->showBigCaipForEx(m_ExDishs()[row]);
}
