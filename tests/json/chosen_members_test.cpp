#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/list_stream.h"
#include "json/reader.h"

namespace skelmar::json {
namespace {

constexpr std::string_view kChosen[] = {"tid",    "title",         "n",  "ok",
                                        "nested", "thirteen_long", "a\\"};

std::string numberText(double n) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", n);
  return text;
}

// Writes down events as text: a value, or the events of a list or an object.
struct EventsText {
  std::string text;
  void onNull() { text += "null "; }
  void onBoolean(bool b) { text += b ? "true " : "false "; }
  void onNumber(double n) { text += numberText(n) + " "; }
  void onString(std::string_view s) { text += "\"" + std::string(s) + "\" "; }
  void onKey(std::string_view k) { text += std::string(k) + ": "; }
  void onBeginList() { text += "[ "; }
  void onEndList() { text += "] "; }
  void onBeginObject() { text += "{ "; }
  void onEndObject() { text += "} "; }
};

// What ChosenMembers get, written down: per entry, each chosen member's value or "-" when absent.
class ChosenText final : public ChosenMembers {
 public:
  std::span<const std::string_view> members() const override { return kChosen; }
  void entry(std::span<const MemberValue> values) override {
    for (const MemberValue& value : values) {
      if (!value.present) {
        text += "- ";
        continue;
      }
      switch (value.kind) {
        case Kind::Null:
          text += "null ";
          break;
        case Kind::Boolean:
          text += value.truth ? "true " : "false ";
          break;
        case Kind::Number:
          EXPECT_EQ(numberText(value.number), numberText(read(value.text)));
          text += numberText(value.number) + " ";
          break;
        case Kind::String:
          if (value.plain) {
            for (char c : value.text)
              EXPECT_TRUE(c >= 0x20 && c < 0x7F + 1) << "a plain string holds " << int(c);
          }
          text += "\"" + std::string(value.text) + "\" ";
          break;
        case Kind::List:
        case Kind::Object: {
          // The value's own text in the reply: its events are the entry's.
          EventsText events;
          EXPECT_TRUE(json::read(value.text, events)) << value.text;
          text += events.text;
        }
      }
    }
    text += ";";
  }
  static double read(std::string_view number) {
    struct Number {
      double value = 0;
      void onNull() {}
      void onBoolean(bool) {}
      void onNumber(double n) { value = n; }
      void onString(std::string_view) {}
      void onKey(std::string_view) {}
      void onBeginList() {}
      void onEndList() {}
      void onBeginObject() {}
      void onEndObject() {}
    } n;
    EXPECT_TRUE(json::read(number, n));
    return n.value;
  }
  std::string text;
};

// The same from every event of each entry, the way a member's value is found there: the last
// of a repeated key, at the entry's own level only.
class ChosenFromEvents final : public ListEntries {
 public:
  void beginEntry() override {
    values_.assign(std::size(kChosen), "- ");
    depth_ = 0;
    slot_ = -1;
  }
  void endEntry() override {
    for (const std::string& value : values_)
      text += value;
    text += ";";
  }
  void null() override { scalar("null "); }
  void boolean(bool b) override { scalar(b ? "true " : "false "); }
  void number(double n) override { scalar(numberText(n) + " "); }
  void string(std::string_view s) override { scalar("\"" + std::string(s) + "\" "); }
  void key(std::string_view k) override {
    if (depth_ == 1) {
      slot_ = -1;
      for (std::size_t i = 0; i < std::size(kChosen); ++i)
        if (kChosen[i] == k) slot_ = static_cast<int>(i);
    } else {
      inside(std::string(k) + ": ");  // a key inside a member's value
    }
  }
  void beginList() override { open("[ "); }
  void endList() override { close("] "); }
  void beginObject() override { open("{ "); }
  void endObject() override { close("} "); }

  std::string text;

 private:
  // A value at the entry's level starts the member's text; anything deeper adds to it.
  void scalar(const std::string& text) {
    if (depth_ == 1 && slot_ >= 0) {
      values_[slot_] = text;
    } else {
      inside(text);
    }
  }
  void inside(const std::string& text) {
    if (depth_ > 1 && slot_ >= 0) values_[slot_] += text;
  }
  void open(const std::string& text) {
    scalar(text);
    ++depth_;
  }
  void close(const std::string& text) {
    --depth_;
    if (depth_ >= 1 && slot_ >= 0) values_[slot_] += text;
  }

  std::vector<std::string> values_;
  std::size_t depth_ = 0;
  int slot_ = -1;
};

// Each piece is handed over in a buffer of its own size, so that reading past it is caught.
template <class Entries>
std::string readIn(std::string_view reply, std::size_t piece, Entries& entries) {
  ListStream list(entries);
  for (std::size_t at = 0; at < reply.size(); at += piece) {
    const std::string_view text = reply.substr(at, piece);
    const std::unique_ptr<char[]> own(new char[text.size()]);
    std::memcpy(own.get(), text.data(), text.size());
    list.feed(std::string_view(own.get(), text.size()));
  }
  if (const Status s = list.finish(); !s) return "error: " + s.error().message();
  return entries.text + " (" + std::to_string(list.size()) + ")";
}

// Lists as a service writes them, compact, with plain texts of every length around the 64-byte
// blocks the fast reading takes, integers and literals; now and then an entry with one flaw (white
// space, an escape, a character beyond ASCII, a control, another number, a nested value, a bad
// literal, a number too large), which the scanner then reads. In half the lists the entries are
// alike: the same keys in the same places, mostly with values of the same kind.
std::string randomReply(std::mt19937& rng) {
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const std::string_view names[] = {"tid",    "title",         "n",     "ok",
                                    "nested", "message",       "x",     "ti",
                                    "a\\\\",  "thirteen_long", "a\\\"b"};
  const std::string_view flaws[] = {" ",           "\n",
                                    "\t",          R"("a\"b")",
                                    R"("\u0041")", "\"\xC3\xA9\"",
                                    "\"\x01\"",    "1.5",
                                    "-2e3",        "[1,{\"b\":2,\"a\":[]}]",
                                    "{}",          "{\"k\":\"v\"}",
                                    "tru",         "nul",
                                    "01",          "-",
                                    "\"\xFF\"",    "\x7F",
                                    "1e400",       "12345678901234567890123"};
  const bool alike = pick(2) == 0;
  std::size_t placeName[8];
  std::size_t placeKind[8];
  for (std::size_t m = 0; m < 8; ++m) {
    placeName[m] = pick(std::size(names));
    placeKind[m] = pick(9);
  }
  const std::size_t alikeMembers = 1 + pick(8);
  std::string reply = "[";
  const std::size_t entries = pick(60);
  for (std::size_t e = 0; e < entries; ++e) {
    if (e != 0) reply += ",";
    if (pick(30) == 0) {
      reply += "null";
      continue;
    }
    std::string entry = "{";
    const std::size_t members = alike && pick(10) != 0 ? alikeMembers : pick(9);
    for (std::size_t m = 0; m < members; ++m) {
      if (m != 0) entry += ",";
      const bool same = alike && m < 8 && pick(10) != 0;
      entry += "\"" + std::string(names[same ? placeName[m] : pick(std::size(names))]) + "\":";
      switch (same && pick(4) != 0 ? placeKind[m] : pick(9)) {
        case 8:
          entry += flaws[pick(std::size(flaws))];  // in place of a value
          break;
        case 0:
          entry += pick(2) ? "true" : "false";
          break;
        case 1:
          entry += "null";
          break;
        case 2:
          entry += std::to_string(static_cast<long long>(rng()) - (1LL << 31));
          break;
        case 3:
          entry += pick(2) ? "0" : "-0";
          break;
        default: {
          const std::size_t length = pick(4) == 0 ? 60 + pick(10) : pick(140);
          std::string text;
          for (std::size_t i = 0; i < length; ++i)
            text += " az09{}[]:,/~"[pick(13)];
          entry += "\"" + text + "\"";
        }
      }
    }
    entry += "}";
    if (pick(8) == 0) entry.insert(pick(entry.size() + 1), flaws[pick(std::size(flaws))]);
    reply += entry;
  }
  return reply + "]";
}

TEST(JsonChosenMembers, AreWhatTheEntriesEventsHold) {
  std::mt19937 rng(20261217);
  for (int i = 0; i < 300; ++i) {
    const std::string reply = randomReply(rng);
    for (std::size_t piece :
         {std::size_t{1} << 20, std::size_t{100}, std::size_t{1} + rng() % 700}) {
      ChosenText chosen;
      ChosenFromEvents events;
      ASSERT_EQ(readIn(reply, piece, chosen), readIn(reply, piece, events))
          << reply << "\nin pieces of " << piece;
    }
  }
}

TEST(JsonChosenMembers, APieceMayEndAnywhereInAMember) {
  // Entries alike (their members' beginnings are known after the first), cut at every place; one
  // piece ends right after a member's key and colon, 64 bytes into its entry.
  const std::string entry = R"({"tid":")" + std::string(38, 'x') +
                            R"(","thirteen_long":"a text","ok":true,"n":-7,"message":")" +
                            std::string(100, 'm') + R"("})";
  ASSERT_EQ(entry.substr(48, 16), R"("thirteen_long":)");
  std::string reply = "[";
  for (int i = 0; i < 4; ++i)
    reply += entry + ",";
  reply += entry + "]";
  for (std::size_t piece = 1; piece < reply.size(); ++piece) {
    ChosenText chosen;
    ChosenFromEvents events;
    ASSERT_EQ(readIn(reply, piece, chosen), readIn(reply, piece, events)) << "pieces of " << piece;
  }
  const std::size_t last = reply.size() - 1 - entry.size();
  const std::string_view pieces[] = {std::string_view(reply).substr(0, last),
                                     std::string_view(reply).substr(last, 64),
                                     std::string_view(reply).substr(last + 64)};
  ChosenText chosen;
  ListStream list(chosen);
  for (std::string_view text : pieces) {
    const std::unique_ptr<char[]> own(new char[text.size()]);
    std::memcpy(own.get(), text.data(), text.size());
    list.feed(std::string_view(own.get(), text.size()));
  }
  ASSERT_TRUE(list.finish());
  EXPECT_EQ(list.size(), 5u);
}

TEST(JsonChosenMembers, EntriesOfManyMembersAlike) {
  // Beyond the 64 places whose members' beginnings are remembered; chosen members on both sides.
  std::string entry = "{";
  for (int m = 0; m < 70; ++m) {
    if (m != 0) entry += ",";
    const std::string key = m == 3    ? "tid"
                            : m == 66 ? "title"
                            : m == 68 ? "n"
                                      : "k" + std::to_string(m);
    entry += "\"" + key + "\":" + (m % 3 == 0 ? "true" : "\"v" + std::to_string(m) + "\"");
  }
  entry += "}";
  std::string reply = "[";
  for (int i = 0; i < 5; ++i)
    reply += entry + ",";
  reply += entry + "]";
  ChosenText chosen;
  ChosenFromEvents events;
  EXPECT_EQ(readIn(reply, reply.size(), chosen), readIn(reply, reply.size(), events));
}

}  // namespace
}  // namespace skelmar::json
