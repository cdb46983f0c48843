#include "commandline/flag_parser.h"

#include <cstddef>
#include <string_view>

#include "support/quote.h"
#include "support/utf8.h"

namespace skelmar::commandline {
namespace {

// The words still to read; a flag that takes a value may take the next one.
class WordStream {
 public:
  explicit WordStream(const std::vector<std::string>& words) : words_(words) {}
  bool empty() const { return next_ == words_.size(); }
  const std::string& take() { return words_[next_++]; }

 private:
  const std::vector<std::string>& words_;
  std::size_t next_ = 0;
};

// A letter as error messages quote it: the byte read as the code point of the same number, so a
// byte above 0x7F shows as the Latin-1 character of that value.
std::string quotedLetter(char letter) {
  std::string text;
  utf8::append(text, static_cast<unsigned char>(letter));
  return quoteChar(text);
}

// "--name", "--name=value" or "--name value". A value that is missing because the words end
// goes to `missing`.
Status parseLong(const Command& command, FlagValues& values, const std::string& word,
                 WordStream& rest, std::optional<Error>& missing) {
  std::string_view name = std::string_view(word).substr(2);
  if (name.empty() || name[0] == '-' || name[0] == '=') return Error("bad flag syntax: " + word);
  const std::size_t equals = name.find('=');
  const Flag* flag = command.findFlag(name.substr(0, equals));
  if (flag == nullptr) return Error("unknown flag: --" + std::string(name.substr(0, equals)));
  FlagValue& value = values[*flag];
  if (equals != std::string_view::npos)
    return assignFlagValue(*flag, value, name.substr(equals + 1));
  if (flag->type == FlagType::Switch) return assignFlagValue(*flag, value, "true");
  if (rest.empty()) {
    missing = Error("flag needs an argument: " + word);
    return Status::success();
  }
  return assignFlagValue(*flag, value, rest.take());
}

// "-x", "-x=value", "-xvalue", "-x value" and groups such as "-hv": one letter at a time. A
// value that is missing because the words end goes to `missing`.
Status parseShort(const Command& command, FlagValues& values, const std::string& word,
                  WordStream& rest, std::optional<Error>& missing) {
  std::string_view letters = std::string_view(word).substr(1);
  while (!letters.empty()) {
    const char letter = letters[0];
    const Flag* flag = command.findShorthand(letter);
    if (flag == nullptr) {
      return Error("unknown shorthand flag: " + quotedLetter(letter) + " in -" +
                   std::string(letters));
    }
    FlagValue& value = values[*flag];
    Status assigned;
    if (letters.size() > 2 && letters[1] == '=') {
      assigned = assignFlagValue(*flag, value, letters.substr(2));
      letters = {};
    } else if (flag->type == FlagType::Switch) {
      assigned = assignFlagValue(*flag, value, "true");
      letters.remove_prefix(1);
    } else if (letters.size() > 1) {
      assigned = assignFlagValue(*flag, value, letters.substr(1));
      letters = {};
    } else if (!rest.empty()) {
      assigned = assignFlagValue(*flag, value, rest.take());
      letters = {};
    } else {
      missing =
          Error("flag needs an argument: " + quotedLetter(letter) + " in -" + std::string(letters));
      letters = {};
    }
    if (!assigned) return assigned;
  }
  return Status::success();
}

}  // namespace

Result<UnfinishedFlags> parseUnfinishedFlags(const Command& command,
                                             const std::vector<std::string>& words) {
  UnfinishedFlags read{FlagValues(command), {}, std::nullopt, false};
  WordStream rest(words);
  while (!rest.empty()) {
    const std::string& word = rest.take();
    if (word.size() < 2 || word[0] != '-') {
      read.positional.push_back(word);
      continue;
    }
    if (word == "--") {
      read.endOfFlags = true;
      while (!rest.empty())
        read.positional.push_back(rest.take());
      break;
    }
    Status parsed = word[1] == '-'
                        ? parseLong(command, read.values, word, rest, read.missingValue)
                        : parseShort(command, read.values, word, rest, read.missingValue);
    if (!parsed) return parsed.error();
  }
  return read;
}

Result<ParsedFlags> parseFlags(const Command& command, const std::vector<std::string>& words) {
  Result<UnfinishedFlags> read = parseUnfinishedFlags(command, words);
  if (!read) return read.error();
  if (read->missingValue) return *read->missingValue;
  return ParsedFlags{std::move(read->values), std::move(read->positional)};
}

}  // namespace skelmar::commandline
