#include "core/SwitchAppDelegate.h"

#include "core/NSLangueManager.h"
#include "core/NSServer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {
SwitchAppDelegate::RootControllerMaker& rootControllerMaker() {
    static SwitchAppDelegate::RootControllerMaker maker;
    return maker;
}

// A write interrupted by a crash or a power cut leaves its temporary file beside the file it
// was to replace (which is still whole); nothing else ever removes it.
void removeStaleTemporaries() {
    for (const std::string& folder :
         {NSServer::getDataPath(), NSServer::getCaippicPath(), NSServer::getSkinsPath(), NSServer::getMediaPath(),
          NSServer::getShopPath(), platform::preferencesFolder(), platform::Pasteboard::folder()})
        if (!folder.empty()) platform::fs::removeStaleTemporaries(folder);
}

}  // namespace

void SwitchAppDelegate::setRootControllerMaker(RootControllerMaker maker) {
    rootControllerMaker() = std::move(maker);
}

SwitchAppDelegate::SwitchAppDelegate() {
    // The loaders run strictly in this order; each falls back to its defaults on failure, so
    // the start always goes on.
    NSServer::setIsShowAlert(false);
    NSServer::loadEnc();
    NSServer::loadPath();
    removeStaleTemporaries();
    NSServer::loadMacAdr();
    NSServer::loadIni();  // a configured server address enrols the device here
    NSServer::createDir();
    NSServer::loadCaipXml();
    NSServer::loadOutDesk();
    NSServer::loadDesks(std::nullopt, false);  // no desk states, no offline section at start-up
    NSServer::getLangueManager();
}

bool SwitchAppDelegate::didFinishLaunching(ui::Window& window) {
    // Without a screen host the window shows an empty root view.
    if (rootControllerMaker()) {
        switchViewController_ = rootControllerMaker()();
        if (switchViewController_) window.setRootViewController(switchViewController_);
    }
    window.makeKeyAndVisible();
    return true;
}

SwitchAppDelegate::~SwitchAppDelegate() {
    switchViewController_.reset();
    NSServer::releaseStatic();
}

bool SwitchAppDelegate::shouldTerminate() {
    if (NSServer::retryPendingSaves() || toldUnsavedAtClose_) return true;
    toldUnsavedAtClose_ = true;
    NSServer::tellUnsaved(wordFormat("unsure30", "本机存储无法写入(空间已满或出错),还有修改没有保存,现在关闭会丢失它们。请腾出空间后再关闭;再关闭一次则不保存直接关闭"));
    return false;
}

void SwitchAppDelegate::willTerminate() {
    // Room may have come back since the last save was refused: one more try before the end.
    if (!NSServer::retryPendingSaves()) platform::log("saved state: closed with changes the disk did not take");
    // The window still shows the screens; they go with it, after this.
    switchViewController_.reset();
}
