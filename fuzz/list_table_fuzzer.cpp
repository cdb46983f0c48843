// Runs the listing path of the resource commands on arbitrary reply bodies (the service's reply is
// the input, handed over in pieces as it would arrive) and holds what it prints against the
// rules, worked out from the whole decoded document with the tests' reference printer: each cell
// is the member's value rendering (shortened, marked, with prefix and suffix as its column says),
// and the table holds every cell whole and in order, lined up in columns whose padding is bounded
// by the text (see lined_up_table.h): ordinary tables are each column's widest cell plus two.
// Cells that hold separators of their own break the lines; those tables must still be what the
// aligner makes of the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "api/client.h"
#include "commands/app.h"
#include "commands/resource_views.h"
#include "json/document.h"
#include "lined_up_table.h"
#include "platform/environment.h"
#include "platform/output.h"
#include "render/status_mark.h"
#include "render/truncate.h"
#include "support/utf8.h"
#include "testlib/reference_value_text.h"
#include "property.h"

using namespace skelmar;

using skelmar::fuzzing::check;

namespace {

// Every kind of column the commands show: plain, shortened (also below the room for "..."),
// marked, with a prefix and with a suffix.
constexpr commands::Column kColumns[] = {
    {"TID", "tid"},
    {"TITLE", "title", false, 30},
    {"URL", "url", false, 0, "/wh/"},
    {"TOKEN", "token", false, 20, "", "..."},
    {"S", "s", false, 2},
    {"ACTIVE", "is_active", true},
    {"CREATED", "created_at"},
};
// The kinds of column a listing's common rows are made of (no prefix or suffix, shortened to
// room for "..." at least), which take a quicker way of their own.
constexpr commands::Column kCommonColumns[] = {
    {"TID", "tid"},
    {"TITLE", "title", false, 30},
    {"S", "s", false, 3},
    {"ACTIVE", "is_active", true},
    {"CREATED", "created_at"},
};
constexpr std::string_view kEmpty = "No things found.";

// Answers every request with the input as a 200 reply; a listing takes the body in pieces of
// growing size, the first one as long as the body's length makes it.
class ReplyTransport final : public api::HttpTransport {
 public:
  explicit ReplyTransport(std::string_view body) : body_(body) {}
  api::HttpResult send(const api::HttpRequest& request) override {
    if (request.bodySink == nullptr) return api::HttpResponse{200, std::string(body_)};
    std::size_t piece = 1 + body_.size() % 16;
    for (std::size_t at = 0; at < body_.size(); at += piece, piece *= 2)
      request.bodySink->take(body_.substr(at, piece));
    return api::HttpResponse{200, ""};
  }

 private:
  std::string_view body_;
};

std::string expectedCell(const commands::Column& column, json::Value entry) {
  const json::Value value = entry[column.member];
  if (column.statusMark) return std::string(render::statusMark(value));
  std::string shown = testlib::referenceValueText(value);
  if (column.shortenTo != 0) shown = render::truncate(shown, column.shortenTo);
  return std::string(column.prefix) + shown + std::string(column.suffix);
}

bool breaksLines(std::string_view cell) {
  return cell.find_first_of("\t\n\v\f\xFF") != std::string_view::npos;
}

// Lists the body with the columns and holds the output against the rules.
void checkListing(std::string_view body, std::span<const commands::Column> columns) {
  commands::Settings settings(config::Config{"key", "http://127.0.0.1:9"});
  api::Client client(std::make_unique<ReplyTransport>(body));
  platform::MapEnvironment env;
  commands::App app{settings, client, env};
  platform::StringOutput out;
  const int status = commands::listResources(app, out, "/v1/things", kEmpty, columns);

  // The reference: the whole document decoded at once.
  Result<json::Document> doc = json::parse(std::string(body));
  bool listShape = doc.ok() && (doc->root().isNull() || doc->root().isList());
  if (listShape) {
    for (json::Value item : doc->root().items())
      listShape = listShape && (item.isObject() || item.isNull());
  }
  check((status == 0) == listShape, "a list of objects is listed, anything else fails");
  if (status != 0) {
    check(out.text().starts_with("Error parsing response: ") && out.text().ends_with("\n"),
          "the failure line");
    return;
  }
  const std::span<const json::Value> items = doc->root().items();
  if (items.empty()) {
    check(out.text() == std::string(kEmpty) + "\n", "the empty message");
    return;
  }

  // The rows as the rules make them: titles, their underlines, one row of cells per entry.
  std::vector<fuzzing::TableRow> rows(2);
  for (const commands::Column& column : columns) {
    rows[0].emplace_back(column.title);
    std::string rule;
    for (std::size_t n = utf8::countCodePoints(column.title); n > 0; --n)
      rule += "\xE2\x94\x80";
    rows[1].push_back(rule);
  }
  bool clean = true;
  for (json::Value item : items) {
    rows.emplace_back();
    for (const commands::Column& column : columns) {
      rows.back().push_back(expectedCell(column, item));
      clean = clean && !breaksLines(rows.back().back());
    }
  }

  if (clean) {
    const char* fault = fuzzing::linedUpTableFault(rows, out.text());
    check(fault == nullptr, fault);
  } else {
    // A cell's own separators cut it as they cut any text given to the layout: a tab or vertical
    // tab ends a cell and is not written, a form feed ends the line. What is printed is then the
    // cells' text in order with nothing added but the blanks that line them up.
    std::string expected;
    for (const auto& row : rows) {
      for (std::size_t j = 0; j < row.size(); ++j) {
        for (char c : row[j]) {
          if (c == '\t' || c == '\v') continue;
          expected += c == '\f' ? '\n' : c;
        }
        if (j + 1 == row.size()) expected += '\n';
      }
    }
    const std::string& printed = out.text();
    std::size_t at = 0;
    bool onlyBlanksAdded = true;
    for (char c : printed) {
      if (at < expected.size() && c == expected[at]) {
        ++at;
      } else if (c != ' ') {
        onlyBlanksAdded = false;
        break;
      }
    }
    check(onlyBlanksAdded && at == expected.size(),
          "the table is its cells' text in order with only blanks added");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  checkListing(body, kColumns);
  checkListing(body, kCommonColumns);
  return 0;
}
