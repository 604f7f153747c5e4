#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

class HttpService;
class HttpResponse;

using HttpResponseSelector = void (Object::*)(HttpService* service, HttpResponse* response);
using HttpResponseFunction = std::function<void(HttpService* service, HttpResponse* response)>;

// One HTTP exchange for HttpService. Filled on the main thread before send(); what send() took is what goes out,
// so changing the request afterwards does not affect that transfer.
class HttpRequest : public Object {
public:
    enum class Type { Get, Post };

    static HttpRequest* create();
    bool init() { return true; }
    ~HttpRequest() override;

    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }
    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getUrl() const { return m_url; }
    // Whole header lines, "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    const std::vector<std::string>& getHeaders() const { return m_headers; }
    void setRequestData(const char* data, size_t length) { m_body.assign(data ? data : "", data ? length : 0); }
    const std::string& getRequestData() const { return m_body; }
    // A caller's label, carried to the response (for logs).
    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }

    // The completion runs on target, which this request retains until the completion has run (so a screen closed
    // meanwhile is still valid then). Replaces any earlier callback.
    void setResponseCallback(Object* target, HttpResponseSelector selector);
    template <class T>
    void setResponseCallback(T* target, void (T::*method)(HttpService*, HttpResponse*)) {
        setResponseCallback(static_cast<Object*>(target), static_cast<HttpResponseSelector>(method));
    }
    void setResponseCallback(HttpResponseFunction function);

    // Runs the callback once and lets go of the target; HttpService calls it on the main thread.
    void complete(HttpService* service, HttpResponse* response);

private:
    void clearCallback();

    Type m_type = Type::Get;
    std::string m_url;
    std::vector<std::string> m_headers;
    std::string m_body;
    std::string m_tag;
    Object* m_target = nullptr;
    HttpResponseSelector m_selector = nullptr;
    HttpResponseFunction m_function;
};

}  // namespace engine
