/*
 * Compares the whole text written for a bundle_data target with the expected Ninja statement. Each
 * test adds a target, fills in its sources and dependencies, resolves it, and only then writes it
 * to a string.
 */
#include "ninja/ninja_bundle_data_target_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lang/err.h"
#include "model/test_with_scope.h"

namespace {

class NinjaBundleDataTargetWriterTest : public testing::Test {
 protected:
  // The target comes back unresolved, so the caller can still fill it in. The pointer outlives
  // growth of `targets_`, which moves the owning pointers but not the targets.
  Target* Add(std::string_view dir, std::string_view name, OutputType type) {
    targets_.push_back(setup_.MakeTarget(dir, name, type));
    return targets_.back().get();
  }

  Target* AddAction(std::string_view dir, std::string_view name) {
    Target* action = Add(dir, name, OutputType::Action);
    action->action_values().outputs =
        ParseTestList({"//out/Debug/" + std::string(name) + ".out"});
    Resolve(action);
    return action;
  }

  // A failed ASSERT leaves only this helper; the calling test runs on.
  void Resolve(Target* target) {
    Err err;
    ASSERT_TRUE(target->SetToolchain(setup_.toolchain(), &err));
    ASSERT_TRUE(target->OnResolved(&err)) << err.message();
  }

  std::string Write(const Target* target) {
    std::ostringstream out;
    NinjaBundleDataTargetWriter writer(target, out);
    writer.Run();
    return out.str();
  }

  // Declared before `targets_`, so it is destroyed after the targets that use its toolchain.
  TestWithScope setup_;
  std::vector<std::unique_ptr<Target>> targets_;
};

TEST_F(NinjaBundleDataTargetWriterTest, StampsFilesAndInputsWithoutInnerStamp) {
  Target* second = AddAction("//z/", "second");
  Target* first = AddAction("//a/", "first");
  Target* data = AddAction("//data/", "data");

  Target* bundle = Add("//foo/", "b", OutputType::BundleData);
  bundle->sources().push_back(SourceFile("//foo/a.png"));
  // The space must come out escaped, as "b$ c.png", or Ninja would read two paths.
  bundle->sources().push_back(SourceFile("//foo/b c.png"));
  bundle->config_values().inputs().push_back(SourceFile("//foo/in.txt"));
  // Added in the reverse of label order: the expected text has //a:first before //z:second.
  bundle->private_deps().push_back(TestDep(second));
  bundle->private_deps().push_back(TestDep(first));
  bundle->data_deps().push_back(TestDep(data));
  Resolve(bundle);

  // One statement uses the inputs, so they are listed rather than stamped.
  EXPECT_EQ(
      "build obj/foo/b.stamp: stamp ../../foo/a.png ../../foo/b$ c.png "
      "../../foo/in.txt obj/a/first.stamp obj/z/second.stamp || "
      "obj/data/data.stamp\n",
      Write(bundle));
}

// With nothing to list, the statement ends right after the rule name, without a "||".
TEST_F(NinjaBundleDataTargetWriterTest, NoFiles) {
  Target* bundle = Add("//foo/", "b", OutputType::BundleData);
  Resolve(bundle);
  EXPECT_EQ("build obj/foo/b.stamp: stamp\n", Write(bundle));
}

}  // namespace
