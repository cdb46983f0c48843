// Feeds arbitrary message templates and posted documents (the input split at its first NUL byte)
// to the service's webhook template, and checks what must hold for any of them: a message never
// grows past its limit, and a limit only ever refuses a message longer than itself; "*" gives the
// posted text trimmed; text without '%' is copied and "%%" gives '%'; a member's path gives the
// member's string, or its compact JSON, which reads back as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "json/document.h"
#include "service/compact_json.h"
#include "service/webhook_template.h"
#include "property.h"

using namespace skelmar;

using skelmar::fuzzing::check;

namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

std::optional<std::string> render(std::string_view tpl, std::string_view text, json::Value posted,
                                  std::size_t limit = kNoLimit) {
  return service::renderWebhookMessage(tpl, text, posted, limit);
}

std::string compact(json::Value v) {
  std::string out;
  service::appendCompactJson(out, v);
  return out;
}

// What a "%path%" gives for the value found there.
void checkLookUp(std::string_view path, std::string_view text, json::Value posted, json::Value v) {
  const std::string tpl = "<%" + std::string(path) + "%>";
  const std::optional<std::string> shown = render(tpl, text, posted);
  check(shown.has_value(), "a path renders");
  if (v.isString()) {
    check(*shown == "<" + std::string(v.string()) + ">", "a string without its quotes");
    return;
  }
  const std::string json = compact(v);
  check(*shown == "<" + json + ">", "any other value as compact JSON");
  Result<json::Document> back = json::parse(json);
  check(back.ok() && compact(back->root()) == json, "compact JSON reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view tpl = input.substr(0, split);
  const std::string_view text =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  Result<json::Document> doc = json::parse(std::string(text));
  const json::Value posted = doc.ok() ? doc->root() : json::Value();

  const std::optional<std::string> full = render(tpl, text, posted);
  check(full.has_value(), "without a limit every template renders");
  for (std::size_t limit :
       {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{64},
        full->size(), full->size() - 1, service::kLongestWebhookMessage}) {
    const std::optional<std::string> cut = render(tpl, text, posted, limit);
    if (full->size() <= limit) {
      check(cut == full, "a message within the limit is the whole message");
    } else {
      check(!cut.has_value(), "a message past the limit is refused");
    }
  }

  if (tpl == "*") {
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    const std::string_view trimmed =
        begin == std::string_view::npos
            ? std::string_view()
            : text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
    check(*full == trimmed, "\"*\" gives the posted text trimmed");
    return 0;
  }
  if (tpl.find('%') == std::string_view::npos) check(*full == tpl, "plain text is copied");
  std::string doubled;
  for (char c : tpl)
    doubled += c == '%' ? std::string("%%") : std::string(1, c);
  check(render(doubled, text, posted) == std::string(tpl), "\"%%\" gives '%'");

  if (posted.isObject()) {
    for (const json::Member& m : posted.members()) {
      if (m.key.empty() || m.key.find_first_of(".%") != std::string_view::npos) continue;
      checkLookUp(m.key, text, posted, m.value);
      if (m.value.isList() && !m.value.items().empty())
        checkLookUp(std::string(m.key) + ".0", text, posted, m.value.items()[0]);
    }
  } else if (posted.isList() && !posted.items().empty()) {
    checkLookUp(std::to_string(posted.items().size() - 1), text, posted, posted.items().back());
    check(render("%" + std::to_string(posted.items().size()) + "%", text, posted) == "",
          "an index past the end gives nothing");
  }
  return 0;
}
