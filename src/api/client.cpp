#include "api/client.h"

#include "api/curl_transport.h"
#include "api/url.h"
#include "json/document.h"

namespace skelmar::api {
namespace {

// The message of a reply with status 400 or above: the text of its "error" member when the body
// is a JSON object holding one as a string, otherwise the body as received.
Error apiError(int status, const std::string& body) {
  std::string prefix = "API error (" + std::to_string(status) + "): ";
  Result<json::Document> doc = json::parse(body);
  if (doc) {
    json::Value root = doc->root();
    json::Value error = root["error"];
    if ((root.kind() == json::Kind::Object || root.isNull()) && error.kind() == json::Kind::String)
      return Error(prefix + std::string(error.string()));
  }
  return Error(prefix + body);
}

}  // namespace

Result<HttpResponse> Client::exchange(const config::Config& settings, std::string_view method,
                                     std::string_view path, const json::TextObject* body,
                                     BodySink* sink) {
  if (settings.APIKey.empty())
    return Error("not authenticated. Run 'skelmar auth <api-key>' first");

  HttpRequest request;
  request.method = method;
  // Encoding text members cannot fail, so there is no "failed to marshal request body" path.
  if (body != nullptr) request.body = json::encodeCompact(*body);
  request.url = settings.BaseURL + std::string(path);
  if (Result<Url> parsed = parseUrl(request.url); !parsed) {
    Error error = Error::wrap("failed to create request", parsed.error());
    // "127.0.0.1:8080" has no scheme, and a path cannot begin with its colon either.
    if (!startsWithScheme(settings.BaseURL))
      error = Error(error.message() + ": " + std::string(kSchemeHint));
    return error;
  }
  request.headers = {{std::string(kTokenHeader), settings.APIKey},
                     {"Content-Type", "application/json"}};
  request.bodySink = sink;

  HttpResult result = HTTPClient->send(request);
  if (auto* failure = std::get_if<HttpError>(&result)) {
    return Error::wrap(
        failure->stage == HttpError::Stage::NoReply ? "request failed" : "failed to read response",
        std::move(failure->error));
  }
  auto& response = std::get<HttpResponse>(result);
  if (response.status < 400) return std::move(response);
  return apiError(response.status, response.body);
}

Result<std::string> Client::doRequest(const config::Config& settings, std::string_view method,
                                      std::string_view path, const json::TextObject* body) {
  Result<HttpResponse> response = exchange(settings, method, path, body, nullptr);
  if (!response) return response.error();
  return std::move(response->body);
}

Status Client::doRequest(const config::Config& settings, std::string_view method,
                         std::string_view path, BodySink& sink) {
  Result<HttpResponse> response = exchange(settings, method, path, nullptr, &sink);
  if (!response) return response.error();
  return Status::success();
}

Client NewClient(const platform::Environment& env, TransportLimits limits) {
  return Client(std::make_unique<CurlTransport>(env, limits));
}

}  // namespace skelmar::api
