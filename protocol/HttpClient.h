#pragma once
#include <string>

#include "engine/action/InstantActions.h"
#include "engine/base/Object.h"
#include "protocol/Request.h"
#include "protocol/ResponseFactory.h"

namespace engine {
class HttpService;
class HttpResponse;
}  // namespace engine

// One exchange with the game server: create(name), setCallBackFun(target, callback), send(request). The request is
// posted as JSON to the server's base URL plus name plus ".action"; the answer's member name + "Response" fills the
// matching response class, which the callback receives on the main thread. A failed exchange calls back with null.
// The callback runs exactly once per send; the client and the target stay alive until it has run.
class HttpClient : public engine::Object {
public:
    // Null for an empty name. Autoreleased: the pending exchange holds its own reference.
    static HttpClient* create(const std::string& name);
    bool init(const std::string& name);
    ~HttpClient() override;

    // Without a callback the exchange still happens and its answer is dropped.
    void setCallBackFun(engine::Object* target, engine::SEL_CallFuncO callback);
    template <class T>
    void setCallBackFun(T* target, void (T::*callback)(engine::Object*)) {
        setCallBackFun(static_cast<engine::Object*>(target), static_cast<engine::SEL_CallFuncO>(callback));
    }
    // Writes request out and submits it; request may go as soon as this returns. A client carries one exchange.
    void send(const Request& request);

    const std::string& getName() const { return m_name; }

    // How an answer body is read for the exchange named name: its member name + "Response" fills a new,
    // autoreleased response of the class the name has; empty when the name has none.
    static ResponseObject readAnswer(const std::string& name, const std::string& body);

private:
    enum class State { Ready, Sent, Done };

    void onHttpRequestCompleted(engine::HttpService* service, engine::HttpResponse* response);
    void deliver(engine::Object* response);

    std::string m_name;
    engine::Object* m_target = nullptr;  // retained from send until the callback has run
    engine::SEL_CallFuncO m_callback = nullptr;
    State m_state = State::Ready;
};
