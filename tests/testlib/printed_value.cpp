#include "testlib/printed_value.h"

#include "render/value_printer.h"
#include "testlib/value_walk.h"

namespace skelmar::testlib {

// The decoded value goes to the one printer as the events a reader would give for it.
void appendValueText(std::string& out, json::Value v) {
  render::ValuePrinter printer(out);
  walkValue(v, printer);
}

std::string valueText(json::Value v) {
  std::string out;
  appendValueText(out, v);
  return out;
}

}  // namespace skelmar::testlib
