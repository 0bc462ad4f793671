/*
 * Checks the exact stamp statement written for a group, first over a table of dependency mixes and
 * then in a second toolchain. The dependencies are built and resolved once, and each table row
 * then makes a fresh group that points at them. Since the whole line is compared, order, escaping
 * and the place of "||" all count.
 */
#include "ninja/ninja_group_target_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lang/err.h"
#include "model/test_with_scope.h"

namespace {

class NinjaGroupTargetWriterTest : public testing::Test {
 protected:
  // The fixture owns the target, and the pointer stays good as more are added because only the
  // owning pointers move.
  Target* Add(std::string_view dir, std::string_view name, OutputType type) {
    targets_.push_back(setup_.MakeTarget(dir, name, type));
    return targets_.back().get();
  }

  // Call this after a target's dependencies and outputs are set and before it is written.
  void Resolve(Target* target) {
    Err err;
    ASSERT_TRUE(target->SetToolchain(setup_.toolchain(), &err));
    ASSERT_TRUE(target->OnResolved(&err)) << err.message();
  }

  std::string Write(const Target* target) {
    std::ostringstream out;
    NinjaGroupTargetWriter writer(target, out);
    writer.Run();
    return out.str();
  }

  TestWithScope setup_;
  std::vector<std::unique_ptr<Target>> targets_;
};

TEST_F(NinjaGroupTargetWriterTest, StandsForItsDependencies) {
  Target* lib = Add("//lib/", "lib", OutputType::StaticLibrary);
  Target* gen = Add("//gen/", "gen", OutputType::Action);
  // The action needs its outputs before it is resolved in the loop below.
  gen->action_values().outputs = ParseTestList({"//out/Debug/gen.txt"});
  Target* tool = Add("//tool/", "tool", OutputType::Executable);
  Target* data = Add("//data/", "data", OutputType::Group);
  // Paths Ninja must see escaped.
  Target* spaced = Add("//sp ace/", "s", OutputType::Group);
  Target* dollar = Add("//d$/", "lib", OutputType::StaticLibrary);
  for (Target* target : {lib, gen, tool, data, spaced, dollar})
    Resolve(target);

  // The expected lines show what stands for each kind of dependency: a library by its archive
  // (obj/lib/lib.a), an executable by its program (./tool), and an action or group by its stamp.
  // Public dependencies come first, then private ones, then data dependencies after "||". In the
  // last row a space becomes "$ " and a dollar sign "$$", and a target that is both a public and a
  // data dependency is listed on both sides.
  struct Case {
    const char* name;
    std::vector<const Target*> public_deps;
    std::vector<const Target*> deps;
    std::vector<const Target*> data_deps;
    const char* expected;
  } cases[] = {
      {"nothing", {}, {}, {}, "build obj/foo/g.stamp: stamp\n"},
      {"public deps before deps",
       {gen},
       {lib, tool},
       {},
       "build obj/foo/g.stamp: stamp obj/gen/gen.stamp obj/lib/lib.a "
       "./tool\n"},
      {"data deps only",
       {},
       {},
       {data},
       "build obj/foo/g.stamp: stamp || obj/data/data.stamp\n"},
      {"both",
       {},
       {lib},
       {data, tool},
       "build obj/foo/g.stamp: stamp obj/lib/lib.a || "
       "obj/data/data.stamp ./tool\n"},
      {"escaped among plain ones",
       {spaced},
       {lib, dollar},
       {spaced, data},
       "build obj/foo/g.stamp: stamp obj/sp$ ace/s.stamp obj/lib/lib.a "
       "obj/d$$/lib.a || obj/sp$ ace/s.stamp obj/data/data.stamp\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row reuses the label //foo:g, but it is a new target, so no dependencies carry over
    // from the row before.
    Target* group = Add("//foo/", "g", OutputType::Group);
    for (const Target* dep : c.public_deps)
      group->public_deps().push_back(TestDep(dep));
    for (const Target* dep : c.deps)
      group->private_deps().push_back(TestDep(dep));
    for (const Target* dep : c.data_deps)
      group->data_deps().push_back(TestDep(dep));
    Resolve(group);
    EXPECT_EQ(c.expected, Write(group));
  }
}

TEST_F(NinjaGroupTargetWriterTest, OtherToolchainPrefixesTheStampRule) {
  // The "x/" given here shows up twice in the expected line: as the directory in x/obj/foo/g.stamp
  // and, with an underscore, in the rule name x_stamp.
  Settings settings(setup_.build_settings(), "x/");
  settings.set_toolchain_label(Label(SourceDir("//tc/"), "x"));
  settings.set_default_toolchain_label(setup_.toolchain_label());
  Toolchain toolchain(&settings, settings.toolchain_label(), {});
  TestWithScope::SetUpToolchain(&toolchain);
  toolchain.ToolchainSetupComplete();

  // The group's label names the toolchain //tc:x, matching the settings and the toolchain it is
  // given below.
  Target group(&settings,
               Label(SourceDir("//foo/"), "g", SourceDir("//tc/"), "x"), {});
  group.set_output_type(OutputType::Group);
  Err err;
  ASSERT_TRUE(group.SetToolchain(&toolchain, &err));
  ASSERT_TRUE(group.OnResolved(&err)) << err.message();
  EXPECT_EQ("build x/obj/foo/g.stamp: x_stamp\n", Write(&group));
}

}  // namespace
