/*
 * Stores one finished exchange, holding its request through a Ref and taking over both strings by
 * move.
 */
#include "engine/io/HttpResponse.h"

namespace engine {

HttpResponse::HttpResponse(HttpRequest* request, long responseCode, bool succeeded, std::string body, std::string error)
    : m_request(request),
      m_responseCode(responseCode),
      m_succeeded(succeeded),
      m_body(std::move(body)),
      m_error(std::move(error)) {}

}  // namespace engine
