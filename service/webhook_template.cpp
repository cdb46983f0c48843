/*
 * Makes a message text from a webhook template and a posted JSON document. The template is scanned
 * once from left to right: plain text is copied, and each path between two percent signs is looked
 * up in the document and its value appended. Every addition passes one size check, and the first
 * that does not fit ends the work without a result. Inserted values are not scanned again, so
 * percent signs in posted data stay plain text.
 */
#include "service/webhook_template.h"

#include <charconv>
#include <optional>

#include "service/compact_json.h"

namespace skelmar::service {
namespace {

// Text of nothing but white space gives an empty view. Past that test a last non-space character
// must exist, so the length cannot underflow: " ab " has begin 1 and last 2, giving 2 characters.
std::string_view trimJsonSpace(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n";
  std::size_t begin = s.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return {};
  return s.substr(begin, s.find_last_not_of(kSpace) - begin + 1);
}

// The value at the dotted path; nothing when a step finds no member or element.
std::optional<json::Value> lookUp(json::Value value, std::string_view path) {
  // Takes one step per round. For "items.0.id" it goes from the object to the list, to its first
  // element, and returns the member "id".
  while (true) {
    std::size_t dot = path.find('.');
    std::string_view step = path.substr(0, dot);
    if (value.isObject()) {
      bool found = false;
      for (const json::Member& member : value.members()) {
        if (member.key == step) {
          value = member.value;
          found = true;
          break;
        }
      }
      if (!found) return std::nullopt;
    } else if (value.isList()) {
      std::size_t index = 0;
      auto [end, ec] = std::from_chars(step.data(), step.data() + step.size(), index);
      // The whole step must be a number within the list: "1x", "-1" and an empty step all lead
      // nowhere, as does index 2 in a list of two.
      if (step.empty() || ec != std::errc() || end != step.data() + step.size() ||
          index >= value.items().size()) {
        return std::nullopt;
      }
      value = value.items()[index];
    } else {
      return std::nullopt;
    }
    if (dot == std::string_view::npos) return value;
    path.remove_prefix(dot + 1);
  }
}

}  // namespace

std::optional<std::string> renderWebhookMessage(std::string_view messageTemplate,
                                                std::string_view postedText, json::Value posted,
                                                std::size_t limit) {
  if (messageTemplate == "*") {
    std::string_view whole = trimJsonSpace(postedText);
    if (whole.size() > limit) return std::nullopt;
    return std::string(whole);
  }
  std::string out;
  // Appends the piece unless the text would outgrow the limit.
  auto append = [&](std::string_view piece) {
    // Subtracting instead of adding avoids overflow, and cannot wrap because out never exceeds the
    // limit. With limit 10 and 8 bytes written, a piece of 3 is refused and one of 2 fits.
    if (piece.size() > limit - out.size()) return false;
    out += piece;
    return true;
  };
  std::string_view rest = messageTemplate;
  while (true) {
    std::size_t open = rest.find('%');
    // Searches for the closing sign only when there is an opening one; either one missing ends the
    // loop with the rest copied as it is, a lone '%' included.
    std::size_t close = open == std::string_view::npos ? open : rest.find('%', open + 1);
    if (close == std::string_view::npos) {
      if (!append(rest)) return std::nullopt;
      return out;
    }
    if (!append(rest.substr(0, open))) return std::nullopt;
    std::string_view path = rest.substr(open + 1, close - open - 1);
    bool fits = true;
    // In "5%% %a%" the first pair encloses nothing and gives '%', then "a" is looked up. A path
    // that leads nowhere appends nothing and leaves fits true.
    if (path.empty()) {
      fits = append("%");
    } else if (std::optional<json::Value> found = lookUp(posted, path)) {
      if (found->isString()) {
        fits = append(found->string());
      } else {
        // A compact value is at most a few times the posted text, which is bounded itself.
        std::string value;
        appendCompactJson(value, *found);
        fits = append(value);
      }
    }
    if (!fits) return std::nullopt;
    rest.remove_prefix(close + 1);
  }
}

}  // namespace skelmar::service
