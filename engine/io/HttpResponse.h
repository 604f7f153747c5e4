#pragma once
#include <string>

#include "engine/base/Object.h"
#include "engine/io/HttpRequest.h"

namespace engine {

// The outcome of one HttpRequest, built on the main thread when the completion is handed over.
class HttpResponse : public Object {
public:
    HttpResponse(HttpRequest* request, long responseCode, bool succeeded, std::string body, std::string error);

    HttpRequest* getHttpRequest() const { return m_request.get(); }
    // The transfer completed and the server answered 200.
    bool isSucceed() const { return m_succeeded; }
    // The HTTP status, or -1 when no connection was made.
    long getResponseCode() const { return m_responseCode; }
    const std::string& getResponseData() const { return m_body; }
    // libcurl's description of a failed transfer; empty when the transfer itself went through.
    const std::string& getErrorBuffer() const { return m_error; }

private:
    Ref<HttpRequest> m_request;
    long m_responseCode;
    bool m_succeeded;
    std::string m_body;
    std::string m_error;
};

}  // namespace engine
