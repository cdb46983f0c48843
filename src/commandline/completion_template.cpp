#include "commandline/completion_template.h"

namespace skelmar::commandline {
namespace {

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
  const std::string func = identifier(name);
  const std::pair<std::string_view, std::string_view> fills[] = {
      {"{{NAME}}", name}, {"{{FUNC}}", func}, {"{{REQUEST}}", request}};
  std::string out;
  out.reserve(text.size() + 256);
  std::size_t at = 0;
  while (at < text.size()) {
    bool filled = false;
    if (text[at] == '{') {
      for (const auto& [placeholder, value] : fills) {
        if (text.substr(at).starts_with(placeholder)) {
          out += value;
          at += placeholder.size();
          filled = true;
          break;
        }
      }
    }
    if (!filled) out += text[at++];
  }
  return out;
}

}  // namespace skelmar::commandline
