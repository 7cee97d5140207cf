/*
 * Applies the order-list rules to a desk's lines without any view code. It maps serving modes and
 * states to pictures and word keys, and prices a line from the current menu. It also splits a line
 * list by whether the menu holds its dishes, chooses the lines a send takes, and finds a line's
 * add-ons. Finally, it builds an add-on's return line and formats chosen options for the web
 * service. Every menu lookup goes through NSServer's dish database and treats a missing database
 * like a missing dish.
 */
#include "screens/orderlist/OrderListRules.h"

#include <algorithm>
#include <cmath>

#include "core/NSServer.h"
#include "model/NSCaipClass.h"
#include "model/NSCaipDBClass.h"
#include "model/NSDeskClass.h"
#include "model/NSDishClass.h"
#include "model/NSKouwClass.h"
#include "platform/foundation/Text.h"

namespace orderlist {

// Modes 0, 1 and 4 are the ones the list screen's cycle steps through. Modes 3 and 7 also have
// pictures; every other mode has none.
const char* servingModePicture(int mode) {
    switch (mode) {
    case 0: return "1-21.png";
    case 1: return "1-22.png";
    case 3: return "F2_stLev3.png";
    case 4: return "1-23.png";
    case 7: return "2-75.png";
    default: return nullptr;
    }
}

// Unsent and sending lines share one word; states 1 and 3 are matched by their raw values.
const char* stateWord(int state) {
    switch (state) {
    case NSDishClass::kUnsent:
    case NSDishClass::kSending: return "dishforsend";
    case 1: return "dishwait";
    case 3: return "dishcomplete";
    case NSDishClass::kVoid: return "dishvoid";
    default: return nullptr;
    }
}

// Tries three sources in turn. First, the further unit whose name equals the line's unit and whose
// price is non-empty. Next, for a dish sold by 例 and ordered as 中 or 大, the base price scaled by
// the server's factor. Last, the base price. For example, base price 20 with a factor of 1.5 gives
// amountText(30).
std::optional<std::string> menuPrice(const NSDishClass& line) {
    auto db = NSServer::getCaipDB();
    auto dish = db ? db->GetCaipFromID(line.caipID()) : nullptr;
    // A dish with an empty id counts as absent from the menu.
    if (!dish || dish->strID().empty()) return std::nullopt;
    // The units the editors offer for the dish, each with its price.
    NSDishClass fresh;
    // A fresh copy gives the unit and price lists a newly ordered line would get, independent of
    // edits on this line.
    fresh.CopyCaip(dish);
    for (std::size_t i = 0; i < fresh.m_muNameArray.size() && i < fresh.m_muPriceArray.size(); ++i)
        if (fresh.m_muNameArray[i] == line.m_strUnits && !fresh.m_muPriceArray[i].empty())
            return fresh.m_muPriceArray[i];
    if (dish->m_strDanw == "例" && (line.m_strUnits == "中" || line.m_strUnits == "大")) {
        const float scale = line.m_strUnits == "中" ? NSServer::getFMIDSTYLE() : NSServer::getFBIGSTYLE();
        return platform::amountText(platform::leadingDouble(dish->m_strPrice) * scale);
    }
    return dish->m_strPrice;
}

// Walks the list group by group and sends each whole group to one side. For example, [dish A, A's
// add-on, dish B, B's add-on] with B's add-on absent from the menu gives known = [A, A's add-on]
// and unknown = [B, B's add-on].
MenuLines splitByMenu(const std::vector<std::shared_ptr<NSDishClass>>& lines) {
    auto db = NSServer::getCaipDB();
    auto onMenu = [&db](const std::shared_ptr<NSDishClass>& line) {
        auto dish = db ? db->GetCaipFromID(line->caipID()) : nullptr;
        return dish && !dish->strID().empty();
    };
    // Items and add-ons follow the line they belong to; anything else starts a group.
    auto follows = [](const NSDishClass& line) { return !line.m_bisSet && (line.m_bAddOn || line.m_bisExp); };
    MenuLines split;
    for (std::size_t from = 0; from < lines.size();) {
        // The first line always starts a group, even if it would follow, so a leading add-on forms
        // a group of its own.
        std::size_t to = from + 1;
        while (to < lines.size() && follows(*lines[to])) ++to;
        const auto first = lines.begin() + static_cast<std::ptrdiff_t>(from);
        const auto last = lines.begin() + static_cast<std::ptrdiff_t>(to);
        auto& side = std::all_of(first, last, onMenu) ? split.known : split.unknown;
        side.insert(side.end(), first, last);
        from = to;
    }
    return split;
}

// For row >= 0, only that row is considered; a row past the end gives an empty list.
std::vector<std::shared_ptr<NSDishClass>> linesToSend(const NSDeskClass& desk, int row) {
    std::vector<std::shared_ptr<NSDishClass>> marked;
    const auto& lines = desk.m_DishList;
    if (row >= 0) {
        if (static_cast<std::size_t>(row) < lines.size()) {
            const auto& line = lines[static_cast<std::size_t>(row)];
            if (line->isUnsent() && line->m_bisChoose) marked.push_back(line);
        }
        return marked;
    }
    // head holds the m_parentpos of the last set head taken, so unchosen unsent items at that
    // position come along with it. A taken line with m_bisExp clear resets head to -1, and a taken
    // item keeps it. Sent lines are skipped without touching it.
    int head = -1;
    for (const auto& line : lines) {
        if (!line->isUnsent()) continue;
        if (!(line->m_bisChoose || (head >= 0 && line->m_parentpos == head))) continue;
        marked.push_back(line);
        if (line->m_bisSet && line->m_bisExp) head = line->m_parentpos;
        else if (!line->m_bisExp) head = -1;
    }
    // When nothing was chosen, every unsent line goes, in list order.
    if (marked.empty())
        for (const auto& line : lines)
            if (line->isUnsent()) marked.push_back(line);
    return marked;
}

// An item line (m_bisExp set) gets no add-ons. Otherwise the result is every other add-on without
// the set flag that shares m_parentpos, in list order.
std::vector<std::shared_ptr<NSDishClass>> addOnChildren(const NSDeskClass& desk, const NSDishClass& line) {
    std::vector<std::shared_ptr<NSDishClass>> children;
    if (line.m_bisExp) return children;
    for (const auto& other : desk.m_DishList)
        if (other.get() != &line && other->m_bAddOn && !other->m_bisSet && other->m_parentpos == line.m_parentpos)
            children.push_back(other);
    return children;
}

std::shared_ptr<NSDishClass> addOnReturnLine(const NSDishClass& addOn, float returned, float ordered,
                                             const std::function<std::string()>& nextNumber) {
    auto line = NSDishClass::initWithDish(addOn);
    line->m_iState = NSDishClass::kSending;
    // The share is taken in single precision first, as the quantities are kept; without an
    // ordered quantity there is no share, and the add-on goes back whole.
    line->m_fQuantity = ordered == 0 ? -addOn.m_fQuantity : (returned / ordered) * addOn.m_fQuantity;
    // An empty or "-1" line number is replaced by nextNumber(); otherwise m_struid stays as
    // initWithDish set it.
    if (addOn.m_struid.empty() || addOn.m_struid == "-1") line->m_struid = nextNumber();
    return line;
}

std::string materialText(const NSDishClass& line, const std::vector<std::shared_ptr<NSKouwClass>>& options) {
    std::vector<std::string> ids;
    const std::string list = line.GetKouwIDString();
    // Splits on commas and keeps empty pieces. "a,,b" gives a, an empty id and b, and an empty
    // list gives one empty id.
    for (std::size_t from = 0; from <= list.size();) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        ids.push_back(list.substr(from, comma - from));
        from = comma + 1;
    }
    // The options follow the menu's order; an id the line holds twice is taken twice.
    std::vector<const NSKouwClass*> chosen;
    for (const auto& option : options)
        for (const auto& id : ids)
            if (option && id == option->m_strKouwid) chosen.push_back(option.get());
    // Groups keep the order in which their title first appears among the chosen options.
    std::vector<std::vector<const NSKouwClass*>> groups;
    for (const auto* option : chosen) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [option](const auto& g) { return g.front()->m_strBZ == option->m_strBZ; });
        if (group == groups.end()) groups.push_back({option});
        else group->push_back(option);
    }
    // Each group writes its title, then "?name^price" per option, then "#", and the final "#" is
    // dropped. For example, title T with X at 1 and Y at 2, and title U with Z at 0, give
    // "T?X^1?Y^2#U?Z^0".
    std::string text;
    for (const auto& group : groups) {
        text += group.front()->m_strBZ;
        for (const auto* option : group) text += "?" + option->m_strKouw + "^" + option->m_strJiaj;
        text += "#";
    }
    if (!text.empty()) text.pop_back();
    return text;
}

}  // namespace orderlist
