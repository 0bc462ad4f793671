/*
 * Builds one config per call: fills its own values, links the given sub-configs, resolves it and
 * keeps it alive for the returned pair.
 */
#include "model/config_test_util.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "lang/err.h"
#include "lang/source_file.h"

LabelConfigPair TestConfigs::MakeConfig(
    std::string_view name, const std::function<void(ConfigValues*)>& fill,
    std::initializer_list<const Config*> subs) {
  auto config = std::make_unique<Config>(setup_->settings(),
                                         setup_->MakeLabel("//cfg/", name),
                                         std::set<SourceFile>());
  if (fill) fill(&config->own_values());
  for (const Config* sub : subs) {
    LabelConfigPair pair(sub->label());
    pair.ptr = sub;
    config->configs().PushBack(pair);
  }
  Err err;
  EXPECT_TRUE(config->OnResolved(&err)) << err.message();
  LabelConfigPair pair(config->label());
  pair.ptr = config.get();
  // The move empties the local pointer but leaves the config at its address, so pair.ptr stays
  // valid.
  configs_.push_back(std::move(config));
  return pair;
}
