/*
 * Checks that appending one set of values to another reaches the lists, keeps order and repeats,
 * and leaves the precompiled header and source as they were. Both sides are filled by the same
 * helper with different tags, so a skipped list, a swapped order or an overwritten single value
 * shows up as a wrong tag.
 */
#include "model/config_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One entry in each of the eighteen lists, and both single values.
ConfigValues MakeFullValues(const std::string& tag) {
  ConfigValues values;
  values.arflags().push_back(tag);
  values.asmflags().push_back(tag);
  values.cflags().push_back(tag);
  values.cflags_c().push_back(tag);
  values.cflags_cc().push_back(tag);
  values.cflags_objc().push_back(tag);
  values.cflags_objcc().push_back(tag);
  values.defines().push_back(tag);
  values.include_dirs().push_back(SourceDir("//" + tag + "/"));
  values.framework_dirs().push_back(SourceDir("//" + tag + "/"));
  values.frameworks().push_back(tag);
  values.inputs().push_back(SourceFile("//" + tag));
  values.ldflags().push_back(tag);
  values.lib_dirs().push_back(SourceDir("//" + tag + "/"));
  values.libs().push_back(LibFile(tag));
  values.rustflags().push_back(tag);
  values.rustenv().push_back(tag);
  values.externs().push_back({tag, LibFile(SourceFile("//" + tag + ".rlib"))});
  values.set_precompiled_header(tag + ".h");
  values.set_precompiled_source(SourceFile("//" + tag + ".cc"));
  return values;
}

TEST(ConfigValuesTest, AppendValuesAppendsEveryList) {
  ConfigValues values = MakeFullValues("a");
  values.AppendValues(MakeFullValues("b"));

  const std::vector<std::string> kStrings = {"a", "b"};
  // The accessors are overloaded; the getter type picks the const one, so the same pointers work
  // as those the flag writers use. Lists with the same element type share one loop.
  const ConfigValuesGetter<std::string> kStringGetters[] = {
      &ConfigValues::arflags,      &ConfigValues::asmflags,
      &ConfigValues::cflags,       &ConfigValues::cflags_c,
      &ConfigValues::cflags_cc,    &ConfigValues::cflags_objc,
      &ConfigValues::cflags_objcc, &ConfigValues::defines,
      &ConfigValues::frameworks,   &ConfigValues::ldflags,
      &ConfigValues::rustflags,    &ConfigValues::rustenv};
  for (ConfigValuesGetter<std::string> getter : kStringGetters)
    EXPECT_EQ(kStrings, (values.*getter)());
  const std::vector<SourceDir> kDirs = {SourceDir("//a/"), SourceDir("//b/")};
  const ConfigValuesGetter<SourceDir> kDirGetters[] = {
      &ConfigValues::include_dirs, &ConfigValues::framework_dirs,
      &ConfigValues::lib_dirs};
  for (ConfigValuesGetter<SourceDir> getter : kDirGetters)
    EXPECT_EQ(kDirs, (values.*getter)());
  const std::vector<SourceFile> kInputs = {SourceFile("//a"),
                                           SourceFile("//b")};
  EXPECT_EQ(kInputs, values.inputs());
  const std::vector<LibFile> kLibs = {LibFile("a"), LibFile("b")};
  EXPECT_EQ(kLibs, values.libs());
  // Asserted rather than expected, because the next lines index the second element.
  ASSERT_EQ(2u, values.externs().size());
  EXPECT_EQ("b", values.externs()[1].first);
  EXPECT_EQ(SourceFile("//b.rlib"), values.externs()[1].second.source_file());

  // The single values are not lists.
  EXPECT_EQ("a.h", values.precompiled_header());
  // Both sides had a source, and the one already there stays; taking over a header or source is
  // left to Config::OnResolved().
  EXPECT_EQ(SourceFile("//a.cc"), values.precompiled_source());
}

TEST(ConfigValuesTest, AppendingKeepsRepeats) {
  ConfigValues values;
  values.cflags() = {"-x", "-y"};
  ConfigValues other;
  other.cflags() = {"-y", "-x"};
  values.AppendValues(other);
  // Appending empty values must change nothing.
  values.AppendValues(ConfigValues());
  // Own -x, -y come first, then the other's -y, -x: neither sorted nor reduced to one of each.
  const std::vector<std::string> kExpected = {"-x", "-y", "-y", "-x"};
  EXPECT_EQ(kExpected, values.cflags());
  EXPECT_TRUE(values.precompiled_header().empty());
  EXPECT_TRUE(values.precompiled_source().is_null());
}

}  // namespace
