#include "commands/outcome.h"

#include <new>

namespace skelmar::commands {

int fail(platform::Output& out, std::string_view line) {
  out.write(line);
  out.write("\n");
  return 1;
}

std::optional<std::size_t> requestList(App& app, platform::Output& out, std::string_view path,
                                       json::ChosenMembers& entries) {
  // Running out of memory while the entries are read is not a fault of the transfer: the rest of
  // the reply is still read (a failed transfer is what is reported then), and the shortage comes
  // out once the exchange is over, as it would from reading the entries afterwards.
  struct Feed final : api::BodySink {
    explicit Feed(json::ChosenMembers& entries) { list.emplace(entries); }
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
