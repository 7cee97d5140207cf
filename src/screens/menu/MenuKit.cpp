/*
 * Implements the menu screens' shared helpers. Words and their formats come from ScreenRoot's word
 * table, and refusals show alerts with those words. Pictures and descriptions are files in the
 * picture folder, named by dish id plus a suffix. Sold-out marks come from the dish database's
 * sell-out table, and quantities and announcements come from the current desk. Each call reads
 * NSServer state afresh and keeps nothing between calls.
 */
#include "screens/menu/MenuKit.h"

#include "core/NSLangueManager.h"
#include "core/NSServer.h"
#include "model/NSATreeClass.h"
#include "model/NSCaipClass.h"
#include "model/NSCaipDBClass.h"
#include "model/NSDeskClass.h"
#include "net/RootServices.h"
#include "online/NSPicCache.h"
#include "platform/foundation/FileSystem.h"
#include "platform/ui/Window.h"
#include "screens/kit/ScreenRoot.h"

namespace menu {

namespace {
// Description files are a few lines; anything larger is not one.
constexpr std::uint64_t kMaxDescription = 64 * 1024;
constexpr const char* kDemoMarker = "测试^";
}  // namespace

ui::Rect screenRect(const ScreenRoot* root) {
    if (root) return root->frameRect();
    // Without a root, the rectangle is the full screen width and the screen height less the status
    // bar.
    return {0, 0, ui::Window::kScreenWidth, ui::Window::kScreenHeight - ui::Window::kStatusBarHeight};
}

bool refuseCustomDish(const NSCaipClass& dish, ui::AlertViewDelegate* delegate) {
    // Returns false, with no alert, for a dish that is not custom or when a waiter is using the
    // app. A true result means the caller should not go on.
    if (!dish.m_bCustom || NSServer::isWaiterUser()) return false;
    auto alert = std::make_shared<ui::AlertView>(std::string("提示"), word("selectcaip11"), delegate, std::string("确定"));
    alert->show();
    return true;
}

std::string word(const std::string& key) { return ScreenRoot::word(key); }

std::string wordFormat(const std::string& key, const std::vector<platform::FormatArg>& args,
                       const std::string& fallback) {
    // The global wordFormat takes the fallback before the arguments, hence the reordering.
    return ::wordFormat(key, fallback, args);
}

void refuse(const std::string& key) { showAlertOrMessage(word("tishi"), word(key), word("onok")); }

std::shared_ptr<ui::Image> folderPicture(const std::string& id, const std::string& suffix, bool* exists) {
    const std::string path = platform::fs::join(NSServer::getCaippicPath(), id + suffix);
    // An empty id counts as missing without checking the disk. `exists` is set even when no image
    // comes back.
    const bool there = !id.empty() && platform::fs::exists(path);
    if (exists) *exists = there;
    if (!there) return nullptr;
    return NSServer().readCaipImage(path);
}

bool isDemoDish(const NSCaipClass& dish) { return dish.m_strName3.find(kDemoMarker) != std::string::npos; }

long long idNumber(const std::string& id) { return platform::leadingLongLong(id); }

std::optional<std::string> folderDescription(const std::string& id) {
    if (id.empty()) return std::nullopt;
    const std::string path = platform::fs::join(NSServer::getCaippicPath(), id + "M.TXT");
    if (!platform::fs::exists(path)) return std::nullopt;
    auto bytes = platform::fs::readAll(path, kMaxDescription);
    // An empty id or a missing file gives none. When readAll gives nothing or the bytes are not
    // valid UTF-8, the result is "".
    return bytes && platform::isValidUTF8(*bytes) ? *bytes : std::string();
}

std::vector<std::string> soldOutStates(const std::string& id) {
    std::vector<std::string> states;
    auto db = NSServer::getCaipDB();
    if (!db || !db->m_SellOut) return states;
    const auto& t = *db->m_SellOut;
    // The loop is bounded by both m_length and the number of codes. A row naming the id twice
    // gives two entries, and a row without a state gives "".
    for (int i = 0; i < t.m_length && i < static_cast<int>(t.m_code.size()); ++i)
        if (t.m_code[i] == id) states.push_back(i < static_cast<int>(t.m_state.size()) ? t.m_state[i] : "");
    return states;
}

std::string markedPrice(const std::string& price, const std::string& state) {
    // State "0" gets the sold-out mark. Any other state counts as a remaining quantity, so price
    // "12" with state "3" becomes "12(剩余3)" through the fallback format.
    if (state == "0") {
        if (price.find("(已沽清)") != std::string::npos) return price;
        return wordFormat("yigq1", {price}, "%@(已沽清)");
    }
    if (price.find("(剩余") != std::string::npos) return price;
    return wordFormat("yigq3", {price, state}, "%@(剩余%@)");
}

float unsentQuantity(const std::string& id, bool* any) {
    float sum = 0;
    bool found = false;
    // With no current desk, the sum is 0 and `any` is false.
    if (auto desk = NSServer::getNowDesk()) {
        for (const auto& line : desk->m_DishList) {
            if (line->m_iState != NSDishClass::kUnsent || line->caipID() != id) continue;
            sum += line->m_fQuantity;
            found = true;
        }
    }
    if (any) *any = found;
    return sum;
}

void announce(const std::string& key, const std::string& param) {
    // Without a desk there is nothing to announce, as for an offline one.
    if (auto desk = NSServer::getNowDesk()) NSServer::sendTV(key, desk->m_strDeskID, param);
}

std::string webPictureAddress(const NSCaipClass& dish, const std::string& suffix) {
    if (dish.m_strPic.empty()) return {};
    const std::string id = dish.strID();
    // A file of the dish's own in the picture folder takes precedence, so the address is "".
    if (!id.empty() && platform::fs::exists(platform::fs::join(NSServer::getCaippicPath(), id + suffix))) return {};
    return dish.m_strPic;
}

std::optional<std::string> cachedWebPicture(const std::string& address) {
    if (address.empty()) return std::nullopt;
    std::string path = piccache::cachePath(address);
    // An address the cache cannot map, or whose file is absent, gives none.
    if (path.empty() || !platform::fs::exists(path)) return std::nullopt;
    return path;
}

}  // namespace menu
