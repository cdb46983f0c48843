#include "commands/outcome.h"

#include <new>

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

std::optional<std::size_t> requestList(App& app, platform::Output& out, std::string_view path,
                                       json::ListEntries& entries) {
  // Running out of memory while the entries are read is not a fault of the transfer: the rest of
  // the reply is still read (a failed transfer is what is reported then), and the shortage comes
  // out once the exchange is over, as it would from reading the entries afterwards.
  struct Feed final : api::BodySink {
    explicit Feed(json::ListEntries& entries) { list.emplace(entries); }
    void take(std::string_view piece) override {
      if (!list) return;
      try {
        list->feed(piece);
      } catch (const std::bad_alloc&) {
        list.reset();
      }
    }
    std::optional<json::ListStream> list;
  } feed(entries);
  if (Status s = app.request("GET", path, feed); !s) {
    fail(out, "Error: " + s.error().message());
    return std::nullopt;
  }
  if (!feed.list) throw std::bad_alloc();
  if (Status s = feed.list->finish(); !s) {
    fail(out, "Error parsing response: " + s.error().message());
    return std::nullopt;
  }
  return feed.list->size();
}

}  // namespace skelmar::commands
