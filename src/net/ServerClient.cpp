#include "net/ServerClient.h"

#include "core/NSLangueManager.h"
#include "core/NSServer.h"
#include "net/RootServices.h"

void installServerClient() {
    NSServer::setEnrolmentHook([] { NSServer().loadMacFormServer(); });
    // A save that did not land is told as the server client tells its own failures.
    NSServer::setUnsavedHook([](const std::string& text) {
        showAlertOrMessage(wordFormat("tishi", "提示"), text, wordFormat("onok", "确定"));
    });
}
