// The headers every test file parses, precompiled once for all test programs.
#ifndef TESTS_TEST_PCH_H_
#define TESTS_TEST_PCH_H_

// Diagnostics inside precompiled headers are otherwise not treated as coming
// from system headers.
#pragma GCC system_header

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#endif  // TESTS_TEST_PCH_H_
