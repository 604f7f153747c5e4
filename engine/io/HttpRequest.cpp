#include "engine/io/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create() {
    return createAutoreleased<HttpRequest>();
}

HttpRequest::~HttpRequest() {
    clearCallback();
}

void HttpRequest::setResponseCallback(Object* target, HttpResponseSelector selector) {
    if (target) target->retain();  // before releasing the old one, which may be the same object
    clearCallback();
    m_target = target;
    m_selector = selector;
}

void HttpRequest::setResponseCallback(HttpResponseFunction function) {
    clearCallback();
    m_function = std::move(function);
}

void HttpRequest::complete(HttpService* service, HttpResponse* response) {
    // moved out first: the callback may set a new callback on this request or drop the last reference to it
    Object* target = std::exchange(m_target, nullptr);
    HttpResponseSelector selector = std::exchange(m_selector, nullptr);
    HttpResponseFunction function = std::exchange(m_function, nullptr);
    if (target && selector) (target->*selector)(service, response);
    if (function) function(service, response);
    if (target) target->release();
}

void HttpRequest::clearCallback() {
    m_selector = nullptr;
    m_function = nullptr;
    if (m_target) std::exchange(m_target, nullptr)->release();
}

}  // namespace engine
