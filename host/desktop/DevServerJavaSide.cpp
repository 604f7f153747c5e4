/*
 * Carries out the login and payment calls on the desktop by posting forms to the devserver. Each
 * answer passes through postForm, which reduces it to a JSON object or null, and then goes on to
 * ActivityCallbacks, where the phone's activity would report. A failed login reports nothing,
 * while a payment page reports its end whatever the outcome, so the handle's owner is not left
 * waiting.
 */
#include "host/desktop/DevServerJavaSide.h"

#include <curl/curl.h>
#include <json/json.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/io/HttpRequest.h"
#include "engine/io/HttpResponse.h"
#include "engine/io/HttpService.h"
#include "host/ActivityCallbacks.h"
#include "host/platform/GlobalConfig.h"
#include "util/JsonReader.h"

namespace {
// Escapes the value so that characters such as "&" or "=" cannot split the form: "a b" under
// nickname becomes "nickname=a%20b".
std::string formField(const char* name, const std::string& value) {
    // curl allocates the escaped text, so curl_free must release it. A length of 0 makes curl
    // measure the text itself, which still works for an empty value because the string's data ends
    // in a zero.
    std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size())), &curl_free);
    return std::string(name) + "=" + (escaped ? escaped.get() : "");
}

// Picks the most specific reason at hand: a transport error comes before the status, so "HTTP 404"
// and the body appear only when the error buffer is empty.
std::string failureOf(const engine::HttpResponse* response) {
    if (!response) return "no response";
    if (!response->getErrorBuffer().empty()) return response->getErrorBuffer();
    return "HTTP " + std::to_string(response->getResponseCode()) + " " + response->getResponseData();
}

// Posts a form to the devserver; done runs on the main thread with the answer's JSON, or null when there was no
// good answer (the reason is logged).
void postForm(const std::string& path, const std::string& form, std::function<void(const Json::Value*)> done) {
    // The two parts are joined as they are, so the resource root has to end in "/".
    const std::string url = GlobalConfig::getResourceRoot() + path;
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setRequestType(engine::HttpRequest::Type::Post);
    request->setUrl(url);
    // one exchange per page or login: nothing to keep the connection open for
    request->setHeaders({"Content-Type: application/x-www-form-urlencoded", "Connection: close"});
    request->setRequestData(form.data(), form.size());
    // url and done are captured by value because the answer arrives after this function has
    // returned.
    request->setResponseCallback([url, done](engine::HttpService*, engine::HttpResponse* response) {
        Json::Value answer;
        const std::string& body = response ? response->getResponseData() : std::string();
        if (!response || !response->isSucceed()) {
            engine::log("devserver: %s failed: %s", url.c_str(), failureOf(response).c_str());
            done(nullptr);
        } else if (!parseJson(body, &answer, nullptr, kLenientJson) || !answer.isObject()) {
            engine::log("devserver: %s answered something that is not a JSON object", url.c_str());
            done(nullptr);
        } else {
            // The pointer is to a local, so done must copy what it wants to keep.
            done(&answer);
        }
    });
    engine::HttpService::shared().send(request);
}

// The phone reports the end of a page after the page, never inside the call that opened it.
void reportPageEndNextFrame(int handle) {
    // The entry's number is known only once scheduleCallback returns, after the lambda has been
    // made; the shared holder lets the lambda read it later.
    auto entry = std::make_shared<unsigned>(0);
    engine::Scheduler* scheduler = engine::Director::shared()->getScheduler();
    *entry = scheduler->scheduleCallback(
        [scheduler, entry, handle](float) {
            // Interval 0 would repeat the callback, so it is removed before the report and the
            // page's end is told once.
            scheduler->unscheduleCallback(*entry);
            ActivityCallbacks::payCallback(handle);
        },
        0, false);
}

std::string orderIdOf(const std::string& orderInfo) {
    Json::Value info;
    // The object test must come before the lookup by name. A missing orderId reads as null, fails
    // isString and gives the empty id that openPage treats as no order.
    if (!parseJson(orderInfo, &info, nullptr, kLenientJson) || !info.isObject() || !info["orderId"].isString()) {
        return "";
    }
    return info["orderId"].asString();
}
}  // namespace

std::string DevServerJavaSide::socialNickname() {
    if (const char* nick = std::getenv("TOVA_SOCIAL_NICK"); nick && *nick) return nick;
    // The passwd record belongs to the C library and may be overwritten by a later call; returning
    // a std::string copies the name out.
    if (const passwd* user = getpwuid(getuid()); user && user->pw_name && *user->pw_name) return user->pw_name;
    return "player";
}

void DevServerJavaSide::doLogin(int type, int handler) {
    engine::log("doLogin(%d, %d): logging in to the devserver's social platform", type, handler);
    postForm("sdk/login", formField("nickname", socialNickname()), [type, handler](const Json::Value* answer) {
        // Both fields must be strings before they are bound. On failure the handler is not called
        // at all.
        if (!answer || !(*answer)["accountId"].isString() || !(*answer)["token"].isString()) {
            engine::log("doLogin: the social platform gave no account; nothing comes back");
            return;
        }
        ActivityCallbacks::doBinding((*answer)["accountId"].asString(), (*answer)["token"].asString(), type, handler);
    });
}

void DevServerJavaSide::openPage(int kind, const std::string& orderInfo, int handle) {
    const std::string orderId = orderIdOf(orderInfo);
    const char* pay = std::getenv("TOVA_PAY");
    // Either case skips the devserver but still ends the page, as a player closing it would; other
    // values of TOVA_PAY let the payment go ahead.
    if (orderId.empty() || (pay && std::string(pay) == "cancel")) {
        engine::log("openPage: %s", orderId.empty() ? "the order information names no order; nothing paid"
                                                    : "payment cancelled (TOVA_PAY=cancel)");
        reportPageEndNextFrame(handle);
        return;
    }
    engine::log("openPage: paying order %s at the devserver", orderId.c_str());
    postForm("pay", formField("orderId", orderId), [orderId, handle](const Json::Value* answer) {
        if (answer) engine::log("openPage: order %s is %s", orderId.c_str(), (*answer)["state"].asString().c_str());
        // Outside the test on purpose: a failed post ends the page too. The callback carries only
        // the handle, and the order's state goes no further than the log.
        ActivityCallbacks::payCallback(handle);
    });
}
