/*
 * Fills placeholders in one pass from left to right; filled-in values are not searched again.
 */
#include "commandline/completion_template.h"

#include <algorithm>

namespace skelmar::commandline {
namespace {

// Works byte by byte: "my-tool" gives "my_tool", and a two-byte UTF-8 letter gives two
// underscores.
std::string identifier(std::string_view name) {
  std::string id(name);
  for (char& c : id) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain) c = '_';
  }
  return id;
}

}  // namespace

std::string fillCompletionTemplate(std::string_view text, std::string_view name,
                                   std::string_view request) {
  // Must outlive `fills`, which holds only a view of it.
  const std::string func = identifier(name);
  const std::pair<std::string_view, std::string_view> fills[] = {
      {"{{NAME}}", name}, {"{{FUNC}}", func}, {"{{REQUEST}}", request}};
  std::string out;
  out.reserve(text.size() + 256);
  // Every help text is filled at each start, so the plain stretches are copied whole.
  std::size_t at = 0;
  while (at < text.size()) {
    // With no "{{" left this is the end of the text, so the rest is copied and the loop stops.
    const std::size_t brace = std::min(text.find("{{", at), text.size());
    out.append(text, at, brace - at);
    at = brace;
    if (at == text.size()) break;
    // Braces that open no placeholder advance by one character, so "{{{NAME}}" still yields "{"
    // and the name.
    std::size_t taken = 1;
    std::string_view value = text.substr(at, 1);
    for (const auto& [placeholder, fill] : fills) {
      if (text.substr(at).starts_with(placeholder)) {
        taken = placeholder.size();
        value = fill;
        break;
      }
    }
    out += value;
    at += taken;
  }
  return out;
}

}  // namespace skelmar::commandline
