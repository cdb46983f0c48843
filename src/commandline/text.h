#pragma once

#include <string>
#include <string_view>

namespace skelmar::commandline {

// A text of the command tree (a use line, a help text): either a view of a constant that lives
// as long as the program (Text::constant, nothing copied, so that building the tree copies none
// of the program's own texts) or a string of its own, made from a std::string or a C string.
class Text {
 public:
  Text() = default;
  Text(std::string owned) : owned_(std::move(owned)) {}  // NOLINT: implicit by design
  Text(const char* owned) : owned_(owned) {}             // NOLINT: implicit by design
  explicit Text(std::string_view owned) : owned_(owned) {}

  // The text `constant` without a copy; it must outlive every Text that views it.
  static Text constant(std::string_view constant) {
    Text text;
    text.constant_ = constant.data();
    text.constantSize_ = constant.size();
    return text;
  }

  std::string_view view() const {
    return constant_ != nullptr ? std::string_view(constant_, constantSize_)
                                : std::string_view(owned_);
  }
  operator std::string_view() const { return view(); }  // NOLINT: implicit by design
  std::string str() const { return std::string(view()); }
  bool empty() const { return view().empty(); }
  std::size_t size() const { return view().size(); }

  friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }

 private:
  std::string owned_;
  const char* constant_ = nullptr;
  std::size_t constantSize_ = 0;
};

}  // namespace skelmar::commandline
