#pragma once

#include <string_view>

#include "json/scanner.h"
#include "support/error.h"

namespace skelmar::json {

namespace detail {

// Passes the scanner's findings on as the events of `read`.
template <class Handler>
struct EventSink {
  Handler& handler;

  void null() { handler.onNull(); }
  void boolean(bool b) { handler.onBoolean(b); }
  void number(std::string_view, NumberValue n) { handler.onNumber(n.value); }
  void string(std::string_view s, bool) { handler.onString(s); }
  void key(std::string_view s, bool) { handler.onKey(s); }
  void beginList() { handler.onBeginList(); }
  void endList() { handler.onEndList(); }
  void beginObject() { handler.onBeginObject(); }
  void endObject() { handler.onEndObject(); }
};

}  // namespace detail

// Reads one JSON text in a single pass and reports what it holds, in text order, to `handler`:
//   onNull(), onBoolean(bool), onNumber(double), onString(std::string_view),
//   onKey(std::string_view) before each member's value, onBeginList(), onEndList(),
//   onBeginObject(), onEndObject().
// Every member is reported, a repeated key too. Strings arrive with their escapes resolved and
// invalid UTF-8 replaced by U+FFFD; a view is valid only during the call. A number too large for
// a double arrives as an infinity of its sign (whoever needs the number decides whether that is an
// error); one too small for a double arrives as zero. Gives the syntax error, if any; the handler
// has then seen the events before it. With `errorOffset`, a syntax error also stores there where
// its fault begins: the offending character's offset, or the text's length when the text ends
// too early.
template <class Handler>
Status read(std::string_view text, Handler& handler, std::size_t* errorOffset = nullptr) {
  detail::EventSink<Handler> sink{handler};
  detail::Scanner<detail::EventSink<Handler>> scanner(text, sink);
  Status status = scanner.run();
  if (!status && errorOffset) *errorOffset = scanner.errorOffset();
  return status;
}

}  // namespace skelmar::json
