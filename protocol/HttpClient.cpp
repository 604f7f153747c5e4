#include "protocol/HttpClient.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/io/HttpService.h"
#include "host/platform/GlobalConfig.h"
#include "protocol/ResponseFactory.h"
#include "util/JsonReader.h"
#include "util/TypeUtil.h"

namespace {
constexpr int kConnectTimeoutSeconds = 15;
constexpr char kTag[] = "POST test2";

// A body that is not JSON reads as null; it is read as strictly as DeSerialize reads a message.
// The answer's JSON, or null with one log line naming the exchange and the reason; the caller then reads the
// empty answer, which no flow takes for a success.
Json::Value parseBody(const std::string& name, const std::string& body) {
    Json::Value root;
    std::string error;
    if (parseJson(body, &root, &error)) return root;
    for (char& c : error)
        if (c == '\n' || c == '\r') c = ' ';  // the reader's reason spans lines; the log keeps it on one
    engine::log("HttpClient %s: the answer is not JSON:%s", name.c_str(), error.c_str());
    return root;
}
}  // namespace

HttpClient* HttpClient::create(const std::string& name) {
    return engine::createAutoreleased<HttpClient>(name);
}

bool HttpClient::init(const std::string& name) {
    m_name = name;
    return !name.empty();
}

HttpClient::~HttpClient() {
    // The engine let go of the exchange without an answer (it was shut down): the caller still hears of it.
    if (m_state == State::Sent) deliver(nullptr);
}

void HttpClient::setCallBackFun(engine::Object* target, engine::SEL_CallFuncO callback) {
    if (m_state != State::Ready) return;  // the exchange already holds its target
    m_target = target;
    m_callback = callback;
}

void HttpClient::send(const Request& request) {
    if (m_state != State::Ready) {
        engine::log("HttpClient %s: a client carries one exchange; this send is ignored", m_name.c_str());
        return;
    }
    engine::HttpRequest* http = engine::HttpRequest::create();
    http->setUrl(GlobalConfig::getServerHost() + m_name + ".action");
    http->setRequestType(engine::HttpRequest::Type::Post);
    http->setHeaders({"Content-Type: application/json; charset=utf-8"});
    std::string body = request.Serialize();
    http->setRequestData(body.data(), body.size());
    http->setTag(kTag);
    http->setResponseCallback(this, &HttpClient::onHttpRequestCompleted);  // the request retains this client

    if (m_target) m_target->retain();
    m_state = State::Sent;
    engine::HttpService& service = engine::HttpService::shared();
    service.setTimeoutForConnect(kConnectTimeoutSeconds);
    service.send(http);
}

void HttpClient::onHttpRequestCompleted(engine::HttpService*, engine::HttpResponse* response) {
    if (!response) {
        deliver(nullptr);
        return;
    }
    const std::string& tag = response->getHttpRequest()->getTag();
    if (!tag.empty()) engine::log("%s completed", tag.c_str());
    long code = response->getResponseCode();
    if (code == -1) engine::log("network error");
    engine::log("response code: %ld", code);
    if (!response->isSucceed()) {
        engine::log("response failed");
        engine::log("error buffer: %s", response->getErrorBuffer().c_str());
        deliver(nullptr);
        return;
    }

    ResponseObject made = readAnswer(m_name, response->getResponseData());
    deliver(made.object);
}

ResponseObject HttpClient::readAnswer(const std::string& name, const std::string& body) {
    Json::Value root = parseBody(name, body);
    const std::string key = name + "Response";
    const Json::Value* member = root.isObject() ? root.find(key.data(), key.data() + key.size()) : nullptr;
    ResponseObject made = ResponseFactory::create(TypeUtil::getType(key));
    if (!made) {
        engine::log("HttpClient %s: no response class is known for %s", name.c_str(), key.c_str());
        return made;
    }
    made.mapping->DoDeSerialize(member ? *member : Json::Value());
    return made;
}

void HttpClient::deliver(engine::Object* response) {
    m_state = State::Done;
    engine::Object* target = std::exchange(m_target, nullptr);
    if (target && m_callback) (target->*m_callback)(response);
    if (target) target->release();
}
