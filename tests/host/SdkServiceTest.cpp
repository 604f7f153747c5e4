/*
 * Checks the SDK service shared by the process: that threads agree on one instance, that a pay
 * callback reaches just the client set at that moment, and that a push binding logs one line.
 * Service, user id and log sink outlive a case, so the cases put back what they change.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "host/ActivityCallbacks.h"
#include "host/PushService.h"
#include "host/platform/SdkClient.h"
#include "host/platform/SdkService.h"
#include "store/DatabaseDao.h"
#include "tests/support/RefusingPort.h"

namespace {

struct CountingClient : SdkClient {
    int ends = 0;
    void onOrderEnd(int, const std::string&, const Extras&) override { ++ends; }
    ~CountingClient() override = default;
};

TEST(SdkServiceTest, OneServiceAcrossThreads) {
    // The vector has its full size before the threads start, and each thread writes its own
    // element, so no lock is needed.
    std::vector<SdkService*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = SdkService::shared(); });
    for (std::thread& t : threads) t.join();
    // A set drops equal pointers, so eight identical results leave one element.
    EXPECT_EQ(std::set<SdkService*>(seen.begin(), seen.end()), std::set<SdkService*>{SdkService::shared()});
}

// Handles go to the clients in order; only the current client's handle reaches it.
TEST(SdkServiceTest, PageEndReachesOnlyTheCurrentClient) {
    CountingClient first, second;
    SdkService* service = SdkService::shared();
    EXPECT_EQ(first.getService(), nullptr);
    service->setClient(&first);
    EXPECT_EQ(first.getService(), service);
    // The test does not know the client's handle, so it tries the whole range and expects one hit.
    for (int handle = -2; handle <= 1000; ++handle) ActivityCallbacks::payCallback(handle);
    EXPECT_EQ(first.ends, 1);  // exactly one handle is the client's
    service->setClient(&second);
    for (int handle = -2; handle <= 1000; ++handle) ActivityCallbacks::payCallback(handle);
    EXPECT_EQ(first.ends, 1);
    EXPECT_EQ(second.ends, 1);
    // Both clients are locals, so the service must let go of them before this case returns.
    service->setClient(nullptr);
    for (int handle = -2; handle <= 1000; ++handle) ActivityCallbacks::payCallback(handle);
    EXPECT_EQ(second.ends, 1);
}

TEST(SdkServiceTest, PushBindingNeedsTheFirstIdentifier) {
    std::vector<std::string> log;
    engine::LogSink previous = engine::setLogSink([&](const std::string& line) { log.push_back(line); });
    bindBaiduPushInfo(nullptr, "channel", "nick");
    EXPECT_TRUE(log.empty());
    DatabaseDao::setUserId(42);
    RefusingPort nowhere;  // the request goes out for real; nothing answers it here
    ::setenv("TOVA_SERVER", ("http://127.0.0.1:" + std::to_string(nowhere.port) + "/tova/").c_str(), 1);
    bindBaiduPushInfo("push-user", nullptr, "nick");
    ::unsetenv("TOVA_SERVER");
    DatabaseDao::setUserId(0);
    // The sink writes into the local log. It is put back before the assertion, which could
    // otherwise return early and leave it installed.
    engine::setLogSink(previous);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("bindId=push-user type=107 userId=42"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("token=<0 characters> nickname=nick"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("handler=none"), std::string::npos) << log[0];
}

}  // namespace
