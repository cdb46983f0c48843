#include "commands/outcome.h"

namespace skelmar::commands {
namespace {

template <class Decoded>
using Decoder = Result<Decoded> (*)(std::string);

template <class Decoded>
std::optional<Decoded> requestAndDecode(App& app, platform::Output& out, std::string_view method,
                                        std::string_view path, const json::TextObject* body,
                                        Decoder<Decoded> decode) {
  Result<std::string> reply = app.request(method, path, body);
  if (!reply) {
    fail(out, "Error: " + reply.error().message());
    return std::nullopt;
  }
  Result<Decoded> decoded = decode(std::move(reply).value());
  if (!decoded) {
    fail(out, "Error parsing response: " + decoded.error().message());
    return std::nullopt;
  }
  return std::move(decoded).value();
}

}  // namespace

int fail(platform::Output& out, std::string_view line) {
  out.write(line);
  out.write("\n");
  return 1;
}

std::optional<json::Document> requestObject(App& app, platform::Output& out,
                                            std::string_view method, std::string_view path,
                                            const json::TextObject* body) {
  return requestAndDecode(app, out, method, path, body, &json::decodeObjectReply);
}

std::optional<json::ListReply> requestList(App& app, platform::Output& out, std::string_view path) {
  return requestAndDecode(app, out, "GET", path, nullptr, &json::decodeListReply);
}

}  // namespace skelmar::commands
