#pragma once

#include <string>

#include "json/value.h"

namespace skelmar::testlib {

// The program's print of a decoded value, written a second time for the tests to compare the
// product's printer with: a direct walk over the decoded tree, whose objects keep their members
// sorted by key with repeated keys resolved, so that it prints them as they are stored.
std::string referenceValueText(json::Value v);

}  // namespace skelmar::testlib
