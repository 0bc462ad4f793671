/*
 * Builds a small graph of one executable and one static library, resolves both, and checks that
 * three ways of reading config values agree on it. The dependency is resolved before the target
 * that lists it. The same order, own values, declared configs, inherited configs, is required of
 * the step-by-step walk and of the flat list of defines.
 */
#include "model/config_values_walk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/parse_tree.h"
#include "model/config_test_util.h"
#include "model/test_with_scope.h"

namespace {

class ConfigValuesWalkTest : public testing::Test {
 protected:
  ConfigValuesWalkTest() : configs_(&setup_) {}

  // A config //cfg:<name> with the one define `name`.
  LabelConfigPair Define(const std::string& name) {
    return configs_.MakeConfig(name, [name](ConfigValues* values) {
      values->defines().push_back(name);
    });
  }

  // Must stay above configs_: members are constructed in declaration order, and configs_ is given
  // the address of this one.
  TestWithScope setup_;
  TestConfigs configs_;
};

// The walk is the resolved list: the target's own values, its declared
// configs, then what its dependencies pass on, each config with the node
// that added it.
TEST_F(ConfigValuesWalkTest, ReportsEachStepWithItsOrigin) {
  IdentifierNode declared_here;
  std::unique_ptr<Target> dep =
      setup_.MakeTarget("//dep/", "dep", OutputType::StaticLibrary);
  dep->public_configs().PushBack(Define("passed_on"));
  setup_.ResolveTarget(dep.get());

  std::unique_ptr<Target> target =
      setup_.MakeTarget("//t/", "t", OutputType::Executable);
  target->config_values().defines().push_back("own");
  LabelConfigPair declared = Define("declared");
  declared.origin = &declared_here;
  target->configs().PushBack(declared);
  // This pair is made from a label alone, with no config, and the walk must pass over it: three
  // steps are expected below, not four.
  target->configs().PushBack(LabelConfigPair(setup_.MakeLabel("//n/", "n")));
  target->private_deps().push_back(TestDep(dep.get()));
  setup_.ResolveTarget(target.get());

  struct Step {
    std::string config;  // Empty for the target's own values.
    const ParseNode* origin;
    std::vector<std::string> defines;
    // Compares `origin` by address, so a step must carry the very node set on the declared pair.
    bool operator==(const Step&) const = default;
  };
  std::vector<Step> steps;
  ForEachConfigValuesOrigin(target.get(), [&](const ConfigValuesOrigin& step) {
    steps.push_back({step.config ? step.config->label().name() : "",
                     step.origin, step.values->defines()});
  });
  // Fatal on a mismatch, since the lines below index up to steps[2].
  ASSERT_EQ(3u, steps.size());
  EXPECT_EQ((Step{"", nullptr, {"own"}}), steps[0]);
  EXPECT_EQ((Step{"declared", &declared_here, {"declared"}}), steps[1]);
  EXPECT_EQ("passed_on", steps[2].config);
  EXPECT_EQ(std::vector<std::string>{"passed_on"}, steps[2].defines);

  std::vector<std::string> defines;
  ForEachConfigValue(
      target.get(), ConfigValuesGetter<std::string>(&ConfigValues::defines),
      [&](const std::string& define) { defines.push_back(define); });
  EXPECT_EQ((std::vector<std::string>{"own", "declared", "passed_on"}),
            defines);

  const ConfigValuesGetter<std::string> kDefines = &ConfigValues::defines;
  for (const char* define : {"own", "declared", "passed_on"})
    EXPECT_TRUE(ConfigValuesHave(target.get(), kDefines, std::string(define)))
        << define;
  // Neither may be found: "n" names the pair without a config, and "own" belongs to the dependent,
  // whose values do not flow back to its dependency.
  EXPECT_FALSE(ConfigValuesHave(target.get(), kDefines, std::string("n")));
  EXPECT_FALSE(ConfigValuesHave(dep.get(), kDefines, std::string("own")));
}

}  // namespace
