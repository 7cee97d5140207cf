// The answers of the list's tree picker and number pad: each routes by the dialog's tag to the
// operation that asked, and closes the dialog where that operation needs it.
#include <cmath>

#include "core/NSServer.h"
#include "model/NSATreeClass.h"
#include "model/NSCaipDBClass.h"
#include "model/NSDeskClass.h"
#include "model/NSDishClass.h"
#include "model/NSUserClass.h"
#include "platform/foundation/Text.h"
#include "screens/kit/ScreenRoot.h"
#include "screens/kit/UINumViewController.h"
#include "screens/kit/UISelectViewController.h"
#include "screens/orderlist/UIDishLViewController.h"

namespace {

// Returns the row's entry, or one shared empty string when the row is negative or past the end
// (row 5 of three values gives ""), so callers can read any column of a tree without checking its
// length.
const std::string& column(const std::vector<std::string>& values, int row) {
    static const std::string none;
    return row >= 0 && static_cast<std::size_t>(row) < values.size() ? values[static_cast<std::size_t>(row)] : none;
}

}  // namespace

// Answers the tree picker by its tag. The tastes picker reads its checked nodes rather than one
// row, so it is handled before any row is asked for.
void UIDishLViewController::SelectDlgOk() {
    if (!selectViewController) return;
    const UISelectViewController& picker = *selectViewController;
    const int tag = picker.m_tag;
    if (tag == kPickTastes) {
        takePickedTastes(picker);
        return;
    }
    // The other arms read the chosen row; a picker with no row to choose waits for cancel.
    const std::vector<int> readsRow = {kPickHastenReason, kPickReturnReason, kPickGiftReason, kPickRebate,
                                       kPickJoinDesk, kPickWaiter};
    // Any other tag returns here and leaves the picker open.
    if (std::find(readsRow.begin(), readsRow.end(), tag) == readsRow.end()) return;
    auto row = pickedRow();
    // With no row chosen the picker also stays open.
    if (!row) return;
    // The picker may be let go of below: what is read of it is read first.
    const std::shared_ptr<NSATreeClass> tree = picker.m_tree;
    const std::string code = column(tree->m_code, *row);
    switch (tag) {
    // hastenChosen closes the picker itself, on every path.
    case kPickHastenReason: hastenChosen(code, column(tree->m_name, *row)); return;
    case kPickReturnReason:
        askReturnQuantity(code);
        SelectDlgCancel();
        return;
    case kPickGiftReason:
        giving(std::string(kNoReason));
        SelectDlgCancel();
        return;
    case kPickRebate:
        // The chosen code is kept in rebateid before the picker closes and the rebate panel opens.
        rebateid = code;
        SelectDlgCancel();
        NSServer::setIsShowAlert(true);
        showRebatePanel(false);
        return;
    case kPickJoinDesk:
        SelectDlgCancel();
        askJoin(*tree, *row);
        return;
    case kPickWaiter:
        SelectDlgCancel();
        // The chosen waiter's code goes into the field, and the opened-desk panel is shown again
        // to carry it.
        if (tf_fwy) tf_fwy->setText(code);
        showOpenedDeskPanel();
        return;
    default: return;
    }
}

// Applies the picked tastes to each unsent line. First it removes the tastes every line shared
// when the picker opened (m_allKouws), then it adds each checked node and the typed free text.
void UIDishLViewController::takePickedTastes(const UISelectViewController& picker) {
    auto db = NSServer::getCaipDB();
    auto tree = picker.m_tree;
    const std::string written = picker.m_writeText;
    auto desk = NSServer::getNowDesk();
    auto setTastes = [&](NSDishClass& line) {
        if (m_allKouws)
            std::erase_if(line.m_KouwArray, [this](const std::string& id) {
                return std::find(m_allKouws->begin(), m_allKouws->end(), id) != m_allKouws->end();
            });
        // The walk starts at node 1 and skips nodes that have no check entry.
        for (int node = 1; tree && node < tree->m_length; ++node)
            if (static_cast<std::size_t>(node) < tree->m_uint.size() && tree->m_uint[static_cast<std::size_t>(node)] == 1)
                line.AddKouwID(column(tree->m_code, node) + ",");
        if (db) {
            db->m_strSpec = written;
            // One space typed alone clears the free text the lines had.
            if (written == " ") {
                line.DelKouwID(line.GetKouwDefine());
                db->m_strSpec.clear();
            }
            line.AddKouwID(db->m_strSpec + ",");
        }
        line.CreateKouwString();
    };
    bool keptInDoubt = false;
    for (auto& line : desk->m_DishList) {
        if (line->m_iState != NSDishClass::kUnsent) continue;
        if (!NSServer::isUnsureLine(*desk, *line)) {
            setTastes(*line);
            continue;
        }
        // A line that may already be on the server keeps the tastes it went with; the waiter
        // hears why when the choice would have changed them.
        auto would = NSDishClass::initWithDish(*line);
        setTastes(*would);
        keptInDoubt = keptInDoubt || would->m_KouwArray != line->m_KouwArray;
    }
    reload();
    save();
    SelectDlgCancel();
    if (keptInDoubt) ScreenRoot::tellEditInDoubt();
}

// Sends a hasten or notice for each chosen line that was already sent and has a positive quantity.
// At the first line with nothing remaining, or a refused request, the picker closes with no
// refresh and no message.
void UIDishLViewController::hastenChosen(const std::string& code, const std::string& reason) {
    auto desk = NSServer::getNowDesk();
    const std::string waiter = NSServer::getNowUser()->m_strUserID;
    int sent = 0;
    for (const auto& line : desk->m_DishList) {
        if (!line->m_bisChoose || line->m_iState == NSDishClass::kUnsent || line->m_fQuantity <= 0) continue;
        ++sent;
        if (!desk->HasDishRemain(*line) || !NSServer().XHastenDish(*line, waiter, code, reason)) {
            SelectDlgCancel();
            return;
        }
    }
    // Only what went out is told as sent: with no sent line chosen nothing did.
    if (sent == 0) {
        SelectDlgCancel();
        tell(wordFormat("hasten1", "没有选中已下单的菜品,没有发送", {}));
        return;
    }
    updateMenu();
    reload();
    SelectDlgCancel();
    // Code "3" reads as a hasten. Any other code, such as 2, 9, 5 or 6 from the built-in reasons,
    // reads as a notice to the kitchen.
    const bool hastened = code == "3";
    tell(wordFormat(hastened ? "dishl37" : "dishl38", hastened ? "%@ 催菜已发送：%@" : "%@ 已通知厨房：%@",
                    {desk->m_strDeskName, reason}),
         "dishl39");
}

void UIDishLViewController::askReturnQuantity(const std::string& reason) {
    // With two or more chosen, the return goes through tuiCais. Otherwise the line at sendIndex_
    // is copied as an unsent line carrying the reason, and the pad opens with its quantity.
    if (NSServer::getNowDesk()->GetChooseQuantity() >= 2) {
        tuiCais(reason);
    } else if (auto line = lineAt(sendIndex_)) {
        buffertuiCai = NSDishClass::initWithDish(*line);
        buffertuiCai->m_iState = NSDishClass::kUnsent;
        buffertuiCai->m_strRemark = reason;
        openPad(kPadReturnQty, platform::plainText(line->m_fQuantity),
                wordFormat("dishl40", "%@ 已点%g，请输入退菜数量", {line->m_strCaipName, line->m_fQuantity}));
    }
}

// Builds the target desk from the chosen row. Its area name comes from the parent row's name, and
// from row 0 when the row has no parent entry.
void UIDishLViewController::askJoin(const NSATreeClass& tree, int row) {
    auto target = std::make_shared<NSDeskClass>();
    target->Init();
    target->m_strDeskID = column(tree.m_code, row);
    target->m_strDeskName = column(tree.m_name, row);
    const int parent = static_cast<std::size_t>(row) < tree.m_pid.size() ? tree.m_pid[static_cast<std::size_t>(row)] : 0;
    target->m_kongjmc = column(tree.m_name, parent);
    const std::string treeState = column(tree.m_state, row);
    target->m_strWaiterID = NSServer::getNowUser()->m_strUserID;
    // Read as if it were opened, with its saved lines: a doubt on it is settled here.
    if (!NSServer().readDesk(*target, NSServer::DeskRead::kOpen, true)) return;
    // The read state is compared with the state the picker showed, so the waiter is warned when
    // the desk changed in the meantime.
    const std::string message =
        target->m_strDeskState == treeState
            ? wordFormat("dishl56", "确定与%@并台吗？", {target->m_strDeskName})
            : wordFormat("dishl55", "桌台状态已改变(现为%@，原为%@)，确定并台吗？", {target->m_strDeskState, treeState});
    bufferoutDesk = target;
    ask(kAskJoin, word("tishi"), message, word("cancel"), {word("onok")});
}

// Answers the number pad by its tag. Each arm that refuses the text keeps the pad open.
void UIDishLViewController::NumDlgOk() {
    if (!numViewController) return;
    const int tag = numViewController->m_tag;
    const std::string text = numViewController->m_strNum;
    auto desk = NSServer::getNowDesk();
    if (tag == kPadTotal) {
        desk->m_strAllDishPrice = static_cast<float>(platform::leadingDouble(text));
        NumDlgCancel();
        reload();
    } else if (tag == kPadReturnQty) {
        // With no buffered line, nothing happens and the pad stays open.
        if (!buffertuiCai) return;
        const auto typed = UINumViewController::typedNumber(UINumViewController::Kind::ReturnQuantity, text);
        if (!typed) {
            tell(typed.refusal);
            return;
        }
        auto line = lineAt(sendIndex_);
        // The returned quantity is stored as a negative number. For a line of 3, typing 2 gives -2
        // and 3 - 2 = 1, which is allowed; typing 4 gives -1, which is refused with dishl45.
        buffertuiCai->m_fQuantity = -static_cast<float>(typed.value);
        const bool within = line && line->m_fQuantity + buffertuiCai->m_fQuantity >= 0.0f;
        const float left = desk->GetDelDishQty(*buffertuiCai) + buffertuiCai->m_fQuantity;
        // The small tolerance lets float rounding that leaves exactly nothing pass.
        if (within && static_cast<double>(left) >= -1e-6) {
            NumDlgCancel();
            tuiCai();
        } else {
            tell(word("dishl45"));
        }
    } else if (tag == kPadGuests) {
        const auto guests = UINumViewController::guestsIn(text);
        if (!guests) {
            tell(UINumViewController::guestsRefusal(text, word("dishl46")));
            return;
        }
        // If the desk cannot be read back, the pad closes and the guests stay unchanged.
        if (!desk->m_strDeskID.empty() && !readBackIfInDoubt()) {
            NumDlgCancel();
            return;
        }
        // A refused request that leaves no doubt still records the typed guests on the terminal.
        if (!desk->m_strDeskID.empty() && !NSServer().setDeskPeoples(*guests) && leftInDoubt()) {
            // Unanswered: the guests shown stay as they were until the desk is read back.
            NumDlgCancel();
            return;
        }
        desk->m_iClientNum = *guests;
        NumDlgCancel();
        reload();
        save();
    } else if (tag % 100 == kPadWeighSuffix) {
        weighAnswer(tag / 10000);
    } else if (tag == kPadJoinGuests) {
        // A join opens the free desk for these guests.
        const auto guests = UINumViewController::guestsIn(text);
        if (!guests) {
            tell(UINumViewController::guestsRefusal(text, word("dishl46")));
            return;
        }
        NumDlgCancel();
        // The guests go as a string, so addDeskXiaoFOk opens the free target for them instead of
        // joining by its bill.
        addDeskXiaoFOk(std::to_string(*guests));
    }
}

void UIDishLViewController::weighAnswer(int row) {
    auto line = lineAt(row);
    // Only a sent line can be weighed: an unsent line or state 0 returns with the pad open.
    if (!line || line->m_iState == NSDishClass::kUnsent || line->m_iState == 0) return;
    const auto weight = UINumViewController::typedNumber(UINumViewController::Kind::Weight, numViewController->m_strNum);
    if (!weight) {
        ask(0, word("lost"), weight.refusal, word("onok"));
        return;
    }
    // The new weight and the line's row are buffered for the confirmation that kAskWeigh brings
    // back.
    buffertuiCai = std::make_shared<NSDishClass>();
    buffertuiCai->CopyDish(line.get());
    buffertuiCai->m_fQuantity = static_cast<float>(weight.value);
    buffertuiCai->m_parentpos = row;
    ask(kAskWeigh, word("isok"), wordFormat("dishl48", "确定将%@的数量改为%@吗？", {line->m_strCaipName, weight.text}), word("cancel"),
        {word("onok")});
    // The pad closes only after its text has been read above.
    NumDlgCancel();
}
