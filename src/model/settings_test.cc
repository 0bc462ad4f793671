/*
 * Checks the directories Settings derives, its default-toolchain test and its base scope's link
 * back, then the records and loop detection of ImportManager. Each BuildSettings is declared
 * before the Settings that points to it, so it is destroyed after it. The import test is one
 * sequence on a single thread and manager: the digit that starts each key stands for the importing
 * thread, and later steps depend on the marks earlier ones left.
 */
#include "model/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/build_settings.h"

namespace {

TEST(SettingsTest, OutputDirectories) {
  struct Case {
    const char* build_dir;  // Null while the build directory is unknown.
    const char* subdir;
    const char* output_dir;
    const char* gen_dir;
  } cases[] = {
      {"//out/Debug/", "", "//out/Debug/", "//out/Debug/gen/"},
      {"//out/Debug/", "arm/", "//out/Debug/arm/", "//out/Debug/arm/gen/"},
      {"/tmp/build/", "", "/tmp/build/", "/tmp/build/gen/"},
      {nullptr, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subdir);
    BuildSettings build_settings;
    // Settings has no setter for its directories, so the build directory must be set before it is
    // constructed. In the null row both directories are empty: no bare "gen/" appears.
    if (c.build_dir) build_settings.set_build_dir(SourceDir(c.build_dir));
    Settings settings(&build_settings, c.subdir);
    EXPECT_EQ(&build_settings, settings.build_settings());
    EXPECT_EQ(c.subdir, settings.toolchain_output_subdir());
    EXPECT_EQ(c.output_dir, settings.toolchain_output_dir().value());
    EXPECT_EQ(c.gen_dir, settings.toolchain_gen_dir().value());
    EXPECT_TRUE(settings.toolchain_label().is_null());
    EXPECT_TRUE(settings.default_toolchain_label().is_null());
  }
}

TEST(SettingsTest, IsDefault) {
  BuildSettings build_settings;
  Settings settings(&build_settings, "");
  const Label gcc(SourceDir("//tc/"), "gcc");
  settings.set_default_toolchain_label(gcc);
  settings.set_toolchain_label(gcc);
  EXPECT_TRUE(settings.is_default());

  // Differing only in the name, or only in the directory.
  settings.set_toolchain_label(Label(SourceDir("//tc/"), "clang"));
  EXPECT_FALSE(settings.is_default());
  settings.set_toolchain_label(Label(SourceDir("//tc2/"), "gcc"));
  EXPECT_FALSE(settings.is_default());
  // Or only in a toolchain part of its own.
  settings.set_toolchain_label(
      Label(SourceDir("//tc/"), "gcc", SourceDir("//x/"), "x"));
  EXPECT_FALSE(settings.is_default());
}

TEST(SettingsTest, BaseConfigPointsBack) {
  BuildSettings build_settings;
  Settings settings(&build_settings, "");
  EXPECT_EQ(&settings, settings.base_config()->settings());
  EXPECT_EQ(0u, settings.base_config()->own_value_count());
}

TEST(ImportManagerTest, RecordsAndLoopDetection) {
  ImportManager manager;
  const SourceFile a("//a.qbi");
  const SourceFile b("//b.qbi");
  // Starts as true, so the first EXPECT_FALSE passes only if BeginImport clears the flag itself.
  bool in_progress = true;

  ImportManager::ImportInfo* info_a =
      manager.BeginImport(a, "1//a.qbi", &in_progress);
  ASSERT_NE(nullptr, info_a);
  EXPECT_FALSE(in_progress);
  EXPECT_EQ(nullptr, info_a->scope);
  EXPECT_FALSE(info_a->err.has_error());

  // The same thread importing the same file again is a loop; another thread
  // is not, and both get the one record of the file.
  EXPECT_EQ(info_a, manager.BeginImport(a, "1//a.qbi", &in_progress));
  EXPECT_TRUE(in_progress);
  EXPECT_EQ(info_a, manager.BeginImport(a, "2//a.qbi", &in_progress));
  EXPECT_FALSE(in_progress);

  // Ends only the first key's import; "2//a.qbi" stays in progress. The record outlives the mark,
  // so the next call returns the same pointer without reporting a loop.
  manager.EndImport("1//a.qbi");
  EXPECT_EQ(info_a, manager.BeginImport(a, "1//a.qbi", &in_progress));
  EXPECT_FALSE(in_progress);

  ImportManager::ImportInfo* info_b =
      manager.BeginImport(b, "1//b.qbi", &in_progress);
  EXPECT_NE(info_a, info_b);
  // The outer parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ((std::vector<SourceFile>{a, b}), manager.GetImportedFiles());
}

}  // namespace
