/*
 * Turns a loss of standard output that is still unreported into an error line and exit status 1.
 */
#include "platform/output.h"

namespace skelmar::platform {

int finishStandardOutput(const FileOutput& out, Output& err, int status) {
  const std::string lost = out.unreportedFailure();
  if (lost.empty()) return status;
  err.write("Error: " + lost + "\n");
  err.flush();
  return 1;
}

}  // namespace skelmar::platform
