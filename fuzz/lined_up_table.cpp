#include "lined_up_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "render/column_layout.h"
#include "support/utf8.h"

namespace skelmar::fuzzing {
namespace {

constexpr std::size_t kSpaces = 2;  // what every cell but a line's last is followed by at least
// Cells made only of spaces can be read as belonging to the padding before or after them; more
// readings of the columns than this would mean the check itself has gone astray.
constexpr std::size_t kMostReadings = 1024;

// One way of reading the columns so far: where each line's next cell begins, in bytes.
using Reading = std::vector<std::size_t>;

std::vector<std::string_view> linesOf(std::string_view printed) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < printed.size();) {
    const std::size_t end = printed.find('\n', at);
    lines.push_back(printed.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

std::size_t spacesAt(std::string_view line, std::size_t at) {
  std::size_t n = 0;
  while (at + n < line.size() && line[at + n] == ' ')
    ++n;
  return n;
}

// The reading that follows from column j being `width` wide, if the lines bear it out.
bool advance(const std::vector<TableRow>& rows, const std::vector<std::string_view>& lines,
             const std::vector<std::vector<std::size_t>>& widths, std::size_t j, std::size_t width,
             const Reading& reading, Reading& advanced) {
  advanced.resize(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string& cell = rows[i][j];
    std::size_t at = reading[i];
    if (lines[i].substr(at, cell.size()) != cell) return false;
    at += cell.size();
    const std::size_t pad = widths[i][j] + kSpaces <= width ? width - widths[i][j] : kSpaces;
    if (spacesAt(lines[i], at) < pad) return false;
    advanced[i] = at + pad;
  }
  return true;
}

}  // namespace

const char* linedUpTableFault(const std::vector<TableRow>& rows, std::string_view printed) {
  if (!printed.ends_with('\n')) return "the listing ends with a line break";
  const std::vector<std::string_view> lines = linesOf(printed);
  if (lines.size() != rows.size()) return "one line per row";
  const std::size_t columns = rows.front().size() - 1;

  std::vector<std::vector<std::size_t>> widths;
  std::uint64_t bytes = 0;  // of the text lined up, a tab or line break after each cell
  for (const TableRow& row : rows) {
    widths.emplace_back();
    for (const std::string& cell : row) {
      widths.back().push_back(utf8::countCodePoints(cell));
      bytes += cell.size() + 1;
    }
  }
  // The padding beyond two spaces a column may take, times the number of columns.
  const std::uint64_t allowed = render::ColumnLayout::kPaddingPerByte * bytes;

  std::vector<Reading> readings{Reading(rows.size(), 0)};
  for (std::size_t j = 0; j < columns; ++j) {
    std::size_t widest = 0;
    for (const auto& w : widths)
      widest = std::max(widest, w[j]);
    // The spaces beyond two that the column's cells get when it is `width` wide.
    auto extra = [&](std::size_t width) {
      std::uint64_t sum = 0;
      for (const auto& w : widths)
        if (w[j] + kSpaces <= width) sum += width - kSpaces - w[j];
      return sum;
    };
    const bool ordinary = columns * (extra(widest + kSpaces) + rows.size()) <= allowed;

    // The titles hold no spaces, so the first line shows which widths the column may have: the
    // title and the spaces after it, or anything up to that when the title got only two. Every
    // reading places the title alike.
    const std::string& title = rows[0][j];
    const std::size_t titleAt = readings.front()[0];
    if (lines[0].substr(titleAt, title.size()) != title) return "the titles whole and in order";
    const std::size_t shown = spacesAt(lines[0], titleAt + title.size());
    if (shown < kSpaces) return "two spaces at least after a title";
    const std::size_t least = shown > kSpaces ? widths[0][j] + shown : kSpaces;
    const std::size_t most = std::min(widths[0][j] + shown, widest + kSpaces);

    std::vector<Reading> next;
    Reading advanced;
    for (std::size_t width = least; width <= most; ++width) {
      if (columns * extra(width) > allowed) continue;
      if (ordinary && width != widest + kSpaces) continue;
      for (const Reading& reading : readings)
        if (advance(rows, lines, widths, j, width, reading, advanced)) next.push_back(advanced);
    }
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    if (next.empty()) return "cells whole, in order and lined up in columns within the bound";
    if (next.size() > kMostReadings) return "too many readings of the columns";
    readings = std::move(next);
  }
  for (const Reading& reading : readings) {
    bool whole = true;
    for (std::size_t i = 0; i < rows.size() && whole; ++i)
      whole = lines[i].substr(reading[i]) == rows[i].back();
    if (whole) return nullptr;
  }
  return "each line ends with its last cell";
}

}  // namespace skelmar::fuzzing
