#pragma once
// The order list with the web-service simulator that a guest's online order submits its cart to.

#include <functional>
#include <memory>
#include <string>

#include "OrderListFixture.h"
#include "online/NSDingDClass.h"
#include "online/NSHTTPServer.h"
#include "screens/online/UIDingDanXViewController.h"
#include "support/EventWait.h"
#include "websim/WebSim.h"

class WebCartFixture : public OrderListFixture {
protected:
    void SetUp() override {
        OrderListFixture::SetUp();
        ASSERT_GT(web.start(0), 0);
        NSHTTPServer::setHTTPAddress(web.baseURL());
    }
    void TearDown() override {
        pumpUntil([] { return NSHTTPServer::inFlight() == 0; });
        web.stop();
        OrderListFixture::TearDown();
    }
    bool pumpUntil(const std::function<bool()>& done) { return testsupport::pumpUntil(loop(), done); }
    // The root holds an online order being filled.
    void onlineOrder(const std::string& id) {
        auto page = std::make_shared<UIDingDanXViewController>();
        auto order = std::make_shared<NSDingDClass>();
        order->m_strOrderid = id;
        page->setM_dingd(order);
        root->dingDXViewController = page;
    }
    websim::WebSim web;
};
