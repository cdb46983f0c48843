#pragma once

#include <chrono>
#include <string>

namespace skelmar::service {

// The time as the service writes it: ISO 8601 in UTC to the second, "2026-12-15T22:30:00Z".
// Texts of this form sort in time order.
std::string formatUtc(std::chrono::system_clock::time_point time);

}  // namespace skelmar::service
