/*
 * Shows one shop's detail page: a picture, the name, category and average price, a read-only text
 * panel of details, a collect button, and up to three order buttons chosen by the shop's type. On
 * load it first fills the page from the shop record it already holds. It then blanks the detail
 * fields and asks the web service for the full detail. receiveServerMessage merges the reply into
 * the same record, starts the picture fetch and redraws. The collect button's tag records whether
 * the shop is in the store's collection list; onShouC reads it to choose adding or removing, and
 * receiveShouc changes the list when the service answers.
 */
#include "screens/online/UIShopShowViewController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/NSServer.h"
#include "online/NSJsonResolver.h"
#include "online/NSPicCache.h"
#include "platform/foundation/FileSystem.h"
#include "online/NSShopDBClass.h"
#include "online/NSShopRecords.h"
#include "online/NSWebPages.h"
#include "screens/online/UIMyLabel.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"

namespace {

// The order buttons a shop type shows, and its type text.
struct ShopType {
    // Whether showShop reveals m_btDing_, m_btDian_ and m_btSong_, in that order.
    bool ding, dian, song;
    // Appended after the last heading in shopText; empty for an unknown type.
    const char* text;
};
// Any type outside 1 to 4 shows no order button and no type text. For example, type 4 shows all
// three buttons, and type 3 shows only m_btSong_.
ShopType shopType(int type) {
    switch (type) {
        case 1: return {true, true, false, "堂食点菜"};
        case 2: return {true, false, false, "堂食订座"};
        case 3: return {false, false, true, "外卖点菜"};
        case 4: return {true, true, true, "堂食点菜,外卖订餐"};
        default: return {false, false, false, ""};
    }
}

}  // namespace

UIShopShowViewController::UIShopShowViewController(std::string nibName)
    : UIOnlineBackPage(std::move(nibName), "商家详情") {}

// Puts the picture at the left, with three labels and the collect button to its right, then a row
// of three equal order buttons and the text panel below. For a view 768 wide, each order button is
// (768 - 48 - 32) / 3 = 229.33 wide, with 16 between them.
void UIShopShowViewController::buildContent(ui::View& v) {
    const double w = v.bounds().width(), h = v.bounds().height();
    // Keeps the title bar's label so that showShop can later swap it for a scrolling one.
    lb_titlename_ = titleBar_.title;
    const double top = kit::kBarHeight + 20;
    iv_shopi_ = std::make_shared<ui::ImageView>(ui::Rect{24, top, 232, 174});
    iv_shopi_->setContentMode(ui::ContentMode::ScaleAspectFit);
    iv_shopi_->setBackgroundColor(kit::kQuiet);
    v.addSubview(iv_shopi_);
    lb_shopname_ = kit::label(v, {280, top, w - 304, 40}, "", kit::titleFont());
    lb_shopsortname_ = kit::label(v, {280, top + 48, w - 304, 32}, "");
    lb_shopaprice_ = kit::label(v, {280, top + 88, w - 304, 32}, "");
    m_btShou_ = kit::button(v, {280, top + 130, 180, kit::kTouch}, "收藏本店", act(&UIShopShowViewController::onShouC));

    const double by = top + 194;
    const double bw = (w - 48 - 32) / 3;
    m_btDing_ = kit::button(v, {24, by, bw, 56}, "订座", act(&UIShopShowViewController::onDingcan),
                            kit::ButtonKind::Primary);
    m_btDian_ = kit::button(v, {24 + bw + 16, by, bw, 56}, "点菜", act(&UIShopShowViewController::onDingcan),
                            kit::ButtonKind::Primary);
    m_btSong_ = kit::button(v, {24 + 2 * (bw + 16), by, bw, 56}, "外卖", act(&UIShopShowViewController::onWaimai),
                            kit::ButtonKind::Primary);
    // The order buttons start hidden. showShop reveals only those the shop type allows, and
    // loadShopDetail hides all three again before each request.
    for (auto* b : {m_btDing_.get(), m_btDian_.get(), m_btSong_.get()}) b->setAlpha(0);

    // The panel takes the height left below the buttons and keeps a 24-point bottom margin: h -
    // (by + 76) - 24.
    tv_shoptext_ = std::make_shared<ui::TextView>(ui::Rect{24, by + 76, w - 48, h - by - 100});
    tv_shoptext_->setEditable(false);
    tv_shoptext_->setFont(kit::bodyFont());
    tv_shoptext_->setBackgroundColor(kit::kPanel);
    v.addSubview(tv_shoptext_);
}

// showShop runs first, so the title and the collect button reflect the held record. loadShopDetail
// then blanks the other fields until the reply refills them.
void UIShopShowViewController::viewDidLoad() {
    showShop();
    loadShopDetail();
}

// Pairs starts with ends by index and stops at the shorter list. For example, starts {"10:00",
// "17:00"} and ends {"14:00"} give "10:00-14:00 ", and empty lists give an empty string.
std::string UIShopShowViewController::openingHours(const NSShopClass& shop) {
    std::string hours;
    for (std::size_t i = 0; i < shop.m_strTimeStart.size() && i < shop.m_strTimeEnd.size(); ++i)
        hours += shop.m_strTimeStart[i] + "-" + shop.m_strTimeEnd[i] + " ";
    return hours;
}

// Each label:value line ends in CRLF. The type text follows the last heading, and the introduction
// goes on its own final line.
std::string UIShopShowViewController::shopText(const NSShopClass& s) {
    std::string text = platform::fmt(
        "菜系:%@\r\n地标:%@\r\n订座电话:%@\r\n经营地址:%@\r\n人均消费:%@\r\n营业时间:%@\r\n氛围主题:%@\r\n商家类型:",
        s.m_strFoodclass, s.m_strLandmarkName, s.m_strTel, s.m_strAddress, s.m_strAPrice, openingHours(s),
        s.m_strTogoUrl);
    text += shopType(s.m_iType).text;
    return platform::fmt("%@\r\n简介:%@", text, s.m_strIntroduce);
}

void UIShopShowViewController::showShop() {
    // Does nothing until the view is loaded, because every view used below is created in
    // buildContent.
    if (!isViewLoaded()) return;
    const NSShopClass& s = *m_shop_;
    // If lb_titlename_ is already a MarqueeLabel, only its text changes. A plain label gets the
    // name and, when it has a parent, is passed to UIMyLabel::labelScroll, whose result replaces
    // it in lb_titlename_.
    if (auto* scrolling = dynamic_cast<MarqueeLabel*>(lb_titlename_.get())) {
        scrolling->setText(s.m_strName);
    } else if (auto plain = std::dynamic_pointer_cast<ui::Label>(lb_titlename_)) {
        plain->setText(s.m_strName);
        if (auto* parent = plain->superview()) lb_titlename_ = UIMyLabel::labelScroll(*parent, plain);
    }
    const ShopType type = shopType(s.m_iType);
    // Buttons are only revealed here and never hidden, so a button stays visible until
    // loadShopDetail hides all three.
    if (type.ding) m_btDing_->setAlpha(1.0);
    if (type.dian) m_btDian_->setAlpha(1.0);
    if (type.song) m_btSong_->setAlpha(1.0);
    lb_shopname_->setText(s.m_strName);
    lb_shopsortname_->setText(s.m_strSortName);
    lb_shopaprice_->setText(platform::fmt("人均:￥%@", s.m_strAPrice));
    tv_shoptext_->setText(shopText(s));

    // Any entry with the shop's id makes it collected. Without a shop store, the shop counts as
    // not collected.
    bool collected = false;
    if (auto store = NSServer::getShopDB())
        for (const auto& c : store->m_collectionshop) collected = collected || c->m_strID == s.m_strID;
    m_btShou_->setTitle(collected ? "取消收藏" : "收藏本店");
    // onShouC reads this tag to decide between Del and Add.
    m_btShou_->setTag(collected ? kCollected : 0);
}

void UIShopShowViewController::loadShopDetail() {
    // Blanks the fields and hides the order buttons while the request is out, so the held record's
    // values aren't left showing in place of the reply.
    for (auto* l : {lb_shopname_.get(), lb_shopsortname_.get(), lb_shopaprice_.get()}) l->setText("");
    tv_shoptext_->setText("");
    for (auto* b : {m_btDing_.get(), m_btDian_.get(), m_btSong_.get()}) b->setAlpha(0);
    // The reply arrives in receiveServerMessage.
    request(webpages::shopDetail(m_shop_->m_strID), &UIShopShowViewController::receiveServerMessage);
}

void UIShopShowViewController::receiveServerMessage(const std::string& answer) {
    // An empty answer counts as a failed connection and leaves the page blank.
    if (answer.empty()) {
        showMessage("网络连接异常");
        return;
    }
    NSJsonResolver resolver;
    // A reply that doesn't resolve to JSON still reaches readDetail, as a null json value.
    shoprecords::readDetail(*m_shop_, resolver.resolveJson(answer).value_or(nlohmann::json()));
    // showPic reads m_strPicUrl after readDetail has updated the record.
    showPic();
    showShop();
}

bool UIShopShowViewController::showPic() {
    // A shop without a picture has no address to ask.
    if (m_shop_->m_strPicUrl.empty()) return false;
    // The return value only reports whether a cached file existed before this call; the fetch runs
    // either way.
    const std::string path = piccache::cachePath(m_shop_->m_strPicUrl);
    const bool cached = !path.empty() && platform::fs::exists(path);
    // The callback holds a weak reference, so a page that closes before the picture arrives is not
    // touched.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    piccache::fetch(m_shop_->m_strPicUrl, shared_from_this(), [weak](const std::string& file) {
        auto self = std::static_pointer_cast<UIShopShowViewController>(weak.lock());
        // An empty file path means the fetch produced nothing, and the image view keeps its
        // background colour.
        if (!self || file.empty() || !self->iv_shopi_) return;
        if (auto image = ui::Image::withContentsOfFile(file)) self->iv_shopi_->setImage(image);
    });
    return cached;
}

// Without a store or a logged-in user id, this sends the user to the root's customer login with a
// prompt. Otherwise it asks for confirmation, then sends the collect request with Add or Del
// chosen from the button's tag.
void UIShopShowViewController::onShouC() {
    auto store = NSServer::getShopDB();
    if (!store || store->m_nowuser->m_id.empty()) {
        if (auto* r = root()) {
            r->customerLogin();
            r->showMessage("请先登录然后进行预定");
        }
        return;
    }
    const bool drop = m_btShou_->tag() == kCollected;
    // Only index 1, the confirm button, sends the request; any other index does nothing.
    ask("是否确定", drop ? "你确定要取消收藏该酒店么？" : "你确定要收藏该酒店么？", "取消", {"确定"}, [this, drop](int index) {
        if (index != 1) return;
        // The store is looked up again when the user answers, not reused from the tap.
        auto s = NSServer::getShopDB();
        if (!s) return;
        const std::string url = webpages::collectionShop(m_shop_->m_strID, s->m_nowuser->m_id, drop ? "Del" : "Add");
        request(url, &UIShopShowViewController::receiveShouc);
    });
}

// State 1 appends the shop to the local collection, and state 0 removes every entry with its id.
// Any other state reports a failure. An unresolvable reply or a missing store keeps the default
// failure message and leaves the list unchanged.
void UIShopShowViewController::receiveShouc(const std::string& answer) {
    if (answer.empty()) {
        showMessage("网络连接异常");
        return;
    }
    NSJsonResolver resolver;
    auto json = resolver.resolveJson(answer);
    auto store = NSServer::getShopDB();
    std::string message = "操作失败";
    if (json && store) {
        const int state = json_read::integer(*json, "state");
        auto& list = store->m_collectionshop;
        if (state == 1) {
            list.push_back(m_shop_);
            message = "收藏成功";
        } else if (state == 0) {
            const std::string id = m_shop_->m_strID;
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& s) { return s->m_strID == id; }),
                       list.end());
            message = "取消成功";
        } else {
            message = "收藏失败";
        }
        // Redrawing recomputes the collected flag from the list just changed, which flips the
        // button's title and tag.
        if (state == 0 || state == 1) showShop();
    }
    tip(message);
}

// Both the seat and the dish buttons lead here. Index 1 opens the phone prompt with the shop's
// number, and index 2 opens the root's ordering screen in mode 1.
void UIShopShowViewController::onDingcan() {
    ask("请选择", "请选择订餐方式", "取消", {"电话预定", "网络预订"}, [this](int index) {
        if (index == 1) ui::Application::shared().openURL(platform::fmt("telprompt://%@", m_shop_->m_strTel));
        else if (auto* r = root(); index == 2 && r) r->showdingcan(m_shop_, 1);
    });
}

void UIShopShowViewController::onWaimai() {
    // Takeaway skips the choice and opens the ordering screen in mode 2.
    if (auto* r = root()) r->showdingcan(m_shop_, 2);
}
