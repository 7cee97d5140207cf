/*
 * Holds the current screen root behind an installed lookup function, fetches words from the
 * server's language manager, and refuses edits to lines the server marks unsure.
 */
#include "screens/kit/ScreenRoot.h"

#include "core/NSLangueManager.h"
#include "core/NSServer.h"
#include "net/RootServices.h"
#include "platform/foundation/Text.h"

namespace {

// A function-local static is built on first use, so no other static's start-up order can reach it
// unbuilt.
std::function<std::shared_ptr<ScreenRoot>()>& currentLookup() {
    static std::function<std::shared_ptr<ScreenRoot>()> lookup;
    return lookup;
}

}  // namespace

// Until setCurrentLookup installs a function, there is no current root.
std::shared_ptr<ScreenRoot> ScreenRoot::current() { return currentLookup() ? currentLookup()() : nullptr; }

void ScreenRoot::setCurrentLookup(std::function<std::shared_ptr<ScreenRoot>()> lookup) {
    currentLookup() = std::move(lookup);
}

std::optional<ui::Rect> ScreenRoot::currentFrame() {
    if (auto root = current()) return root->frameRect();
    return std::nullopt;
}

std::string ScreenRoot::word(const std::string& key) {
    auto words = NSServer::getLangueManager();
    // Without a language manager, every word is empty.
    return words ? words->text(key) : std::string();
}

std::string ScreenRoot::wordFormat(const std::string& key, const std::vector<std::string>& args) {
    return ::wordFormat(key, {}, std::vector<platform::FormatArg>(args.begin(), args.end()));
}

void ScreenRoot::tellEditInDoubt() {
    showAlertOrMessage(word("tishi"), ::wordFormat("unsure17", "这个菜品可能已经下单,在与服务器核对或送单时决定之前不能修改"),
                       word("onok"));
}

// True means the edit was refused and the person told why; false lets the caller edit.
bool ScreenRoot::refuseEditInDoubt(const NSDeskClass& desk, const NSDishClass& line) {
    if (!NSServer::isUnsureLine(desk, line)) return false;
    tellEditInDoubt();
    return true;
}
