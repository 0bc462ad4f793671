/*
 * Runs the function over names that match and names that must give an empty result: wrong case, no
 * extension, a separator, or nothing before the dot.
 */
#include "model/framework_name.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameworkNameTest, FrameworkNameFromFile) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Cocoa.framework", "Cocoa"}, {"A.B.framework", "A.B"},
      {"Cocoa.Framework", ""},      {"Cocoa", ""},
      {"x/Cocoa.framework", ""},    {"x\\Cocoa.framework", ""},
      {"Cocoa.framework/", ""},     {".framework", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, FrameworkNameFromFile(c.in));
}

}  // namespace
