// The list path without the transfer (bench/list_path.sh runs it): a reply file read into
// memory, then fed to the list reader and the table in pieces as the transfer hands them
// (256 KiB), the table printed to nothing. Prints the best time of RUNS runs (argument 2,
// default 20) per run and per entry, also of the table's cells kept but not printed, and of the
// reader alone (no table). Usage: bench-list-path REPLY.json [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "json/list_stream.h"
#include "platform/output.h"
#include "render/list_table.h"

namespace {

using namespace skelmar;

constexpr render::ListColumn kColumns[] = {
    {"TID", "tid"},
    {"TITLE", "title", false, 30},
    {"APPLICATION", "application"},
    {"READ", "is_read", true},
    {"CREATED", "created_at"},
};
constexpr std::size_t kPiece = 256 << 10;

struct Discard final : platform::Output {
  void write(std::string_view text) override { bytes += text.size(); }
  std::size_t bytes = 0;
};

// Takes the entries and keeps nothing: the reader's own cost.
struct Nothing final : json::ChosenMembers {
  std::span<const std::string_view> members() const override { return names; }
  void entry(std::span<const json::MemberValue> values) override { present += values[0].present; }
  std::string_view names[5] = {"tid", "title", "application", "is_read", "created_at"};
  std::size_t present = 0;
};

template <class Run>
double best(int runs, Run run) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench-list-path REPLY.json [RUNS]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string reply = all.str();
  const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
  std::size_t entries = 0;
  std::size_t printed = 0;
  auto feed = [&](json::ListStream& list) {
    for (std::size_t at = 0; at < reply.size(); at += kPiece)
      list.feed(std::string_view(reply).substr(at, kPiece));
    if (!list.finish()) std::fprintf(stderr, "the reply is not a list\n");
    entries = list.size();
  };
  const double table = best(runs, [&] {
    Discard out;
    render::ListTable listing(out, kColumns);
    json::ListStream list(listing);
    feed(list);
    listing.print();
    printed = out.bytes;
  });
  const double kept = best(runs, [&] {
    Discard out;
    render::ListTable listing(out, kColumns);
    json::ListStream list(listing);
    feed(list);
  });
  const double reader = best(runs, [&] {
    Nothing nothing;
    json::ListStream list(nothing);
    feed(list);
  });
  std::printf("%zu entries, %zu bytes printed\n", entries, printed);
  std::printf("reader and table: %.2f ms, %.0f ns an entry\n", table * 1e3, table * 1e9 / entries);
  std::printf("  unprinted:      %.2f ms, %.0f ns an entry\n", kept * 1e3, kept * 1e9 / entries);
  std::printf("reader alone:     %.2f ms, %.0f ns an entry\n", reader * 1e3,
              reader * 1e9 / entries);
}
