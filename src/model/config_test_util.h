#ifndef MODEL_CONFIG_TEST_UTIL_H_
#define MODEL_CONFIG_TEST_UTIL_H_

#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "model/config.h"
#include "model/test_with_scope.h"
#include "model/value_extractors.h"

// Configs made by hand for tests of what uses them, resolved as the builder
// leaves them and kept while this object lives.
class TestConfigs {
 public:
  // The configs are defined in `setup`'s settings and labelled in its
  // toolchain; `setup` must outlive this object.
  explicit TestConfigs(TestWithScope* setup) : setup_(setup) {}

  TestConfigs(const TestConfigs&) = delete;
  TestConfigs& operator=(const TestConfigs&) = delete;

  // A resolved config //cfg:<name> whose own values `fill` (optional) sets
  // and whose sub-configs are the resolved `subs`, in order. A failure to
  // resolve fails the test.
  LabelConfigPair MakeConfig(
      std::string_view name,
      const std::function<void(ConfigValues*)>& fill = nullptr,
      std::initializer_list<const Config*> subs = {});

 private:
  TestWithScope* setup_;
  std::vector<std::unique_ptr<Config>> configs_;
};

#endif  // MODEL_CONFIG_TEST_UTIL_H_
