#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace skelmar::fuzzing {

// The cells of one line of a listing; the last one belongs to no column.
using TableRow = std::vector<std::string>;

// Checks the printed listing of `rows` (all with the same number of cells, none holding a tab, a
// line break or a 0xFF byte) against what any bounded alignment of them must be, without working
// out the widths the way the program does:
// - each row is one line holding its cells whole and in order;
// - every column has one width W (at least 2, at most its widest cell plus 2, counted in code
//   points): a cell at most W - 2 wide is followed by spaces up to W, a wider one by two spaces;
// - the spaces beyond those two that a column's cells get add up to at most kPaddingPerByte times
//   the bytes of the text (separators included) divided by the number of columns;
// - a column whose padding to its widest cell stays within that with room to spare (a byte per
//   line) is exactly its widest cell plus 2, so tables of ordinary text are lined up in full.
// Gives nullptr when the listing holds, else what it breaks.
const char* linedUpTableFault(const std::vector<TableRow>& rows, std::string_view printed);

}  // namespace skelmar::fuzzing
