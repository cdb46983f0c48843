/*
 * Formats a time point as UTC text with whole seconds, using the reentrant gmtime_r so that
 * concurrent calls share no buffer.
 */
#include "service/timestamp.h"

#include <ctime>

namespace skelmar::service {

std::string formatUtc(std::chrono::system_clock::time_point time) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm parts{};
  ::gmtime_r(&seconds, &parts);
  char text[32];
  std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return std::string(text, n);
}

}  // namespace skelmar::service
