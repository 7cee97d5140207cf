#include "net/ServerClient.h"

#include <algorithm>
#include <deque>
#include <string>

#include "core/NSLangueManager.h"
#include "core/NSServer.h"
#include "net/RootServices.h"

namespace {

// What the saved state told while an alert was up, in order, each text once: raised whole, one
// alert at a time, once the alert before it closed (the message panel would cut it short).
std::deque<std::string>& waitingTexts() {
    static std::deque<std::string> texts;
    return texts;
}

void tellNextWaiting() {
    auto& texts = waitingTexts();
    if (texts.empty() || NSServer::getIsShowAlert()) return;
    const std::string text = std::move(texts.front());
    texts.pop_front();
    showAlertOrMessage(wordFormat("tishi", "提示"), text, wordFormat("onok", "确定"));
}

}  // namespace

void installServerClient() {
    NSServer::setEnrolmentHook([] { NSServer().loadMacFormServer(); });
    waitingTexts().clear();
    NSServer::setUnsavedHook([](const std::string& text) {
        auto& texts = waitingTexts();
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
        tellNextWaiting();
    });
    NSServer::setAlertClosedHook(tellNextWaiting);
}
