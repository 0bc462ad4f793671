// Build files run on many threads at once and share read-only scopes: a
// toolchain's base scope, import results and template closures. These tests
// read one shared scope from several threads; run under ThreadSanitizer they
// catch any write that a read-only lookup makes.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lang/err.h"
#include "lang/pattern.h"
#include "lang/scope.h"
#include "lang/source_dir.h"
#include "lang/template.h"
#include "lang/value.h"

namespace {

const Settings* const kNoSettings = nullptr;
constexpr int kThreads = 8;
constexpr int kIterations = 300;
const int kPropertyKey = 0;

Value Int(int64_t i) { return Value(nullptr, i); }

// A per-file provider such as every build file's top scope carries.
class CountingProvider : public ScopeValueProvider {
 public:
  explicit CountingProvider(Scope* scope)
      : ScopeValueProvider(scope), value_(nullptr, "provided") {}
  const Value* ProvideValue(std::string_view name) override {
    ++asked_;
    return name == "current_dir" ? &value_ : nullptr;
  }

 private:
  Value value_;
  int asked_ = 0;
};

// What a toolchain's base scope holds once its build config has run.
class SharedScope {
 public:
  // A sources assignment filter always collides when merged twice, so
  // `with_filter` leaves it out.
  explicit SharedScope(bool with_filter) : base_(kNoSettings) {
    base_.SetValue("i", Int(1), nullptr);
    base_.SetValue("s", Value(nullptr, "text"), nullptr);
    Value list(nullptr, ValueType::kList);
    list.list_value().push_back(Int(2));
    list.list_value().push_back(Value(nullptr, "x.cc"));
    base_.SetValue("l", std::move(list), nullptr);

    auto nested = std::make_unique<Scope>(kNoSettings);
    nested->SetValue("n", Int(3), nullptr);
    base_.SetValue("nested", Value(nullptr, std::move(nested)), nullptr);

    // A template whose closure holds a value and a template of its own.
    auto closure = std::make_unique<Scope>(kNoSettings);
    closure->SetValue("captured", Int(4), nullptr);
    TemplateRef inner = Template::Create(nullptr, nullptr);
    closure->DefineTemplate("inner_t", inner.get());
    TemplateRef templ = Template::Create(std::move(closure), nullptr);
    base_.DefineTemplate("t", templ.get());

    base_.CreateTargetDefaults("executable")->SetValue("d", Int(5), nullptr);
    if (with_filter) {
      auto filter = std::make_unique<WildcardPatternList>();
      Value patterns(nullptr, ValueType::kList);
      patterns.list_value().push_back(Value(nullptr, "*.cc"));
      Err err;
      filter->FillFromValue(patterns, &err);
      base_.SetSourcesAssignmentFilter(std::move(filter));
    }
    base_.SetOpaqueProperty(&kPropertyKey, &base_);
    base_.SetSourceDir(SourceDir("//"));
    base_.SetModeFlag(Scope::kProcessingBuildConfigFlag);
  }

  const Scope* base() const { return &base_; }

  bool AnyUsed() const {
    for (const auto& [name, value] : base_.GetOwnValues()) {
      if (base_.FindOwnValue(name)->used) return true;
    }
    return false;
  }

 private:
  Scope base_;
};

// Runs `body` on kThreads threads started together; returns the number of
// failed checks.
template <typename Body>
int RunOnThreads(Body body) {
  std::atomic<bool> go{false};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kIterations; i++) {
        if (!body()) failures++;
      }
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();
  return failures.load();
}

TEST(ScopeThreadsTest, LookupsThroughReadOnlyLinks) {
  SharedScope shared(true);
  const Scope* base = shared.base();

  int failures = RunOnThreads([base] {
    bool ok = true;
    // A build file's top scope and a block inside it.
    Scope file(base);
    CountingProvider provider(&file);
    Scope block(&file);

    const Scope* found = nullptr;
    const Value* i = block.LookupValue("i", true, &found);
    ok &= i && i->int_value() == 1 && found == base;
    const Value* provided = block.LookupValue("current_dir", true, &found);
    ok &= provided && found == nullptr;
    ok &= block.FindStoredValue("s") != nullptr;
    ok &= !block.LookupValue("missing", true);
    ok &= !block.FindStoredName("l").empty();

    // Reading copies values; a scope value is copied as a closure.
    const Value* nested = block.LookupValue("nested", true);
    ok &= nested != nullptr;
    if (nested) {
      Value copy = *nested;
      ok &= copy.scope_value() &&
            copy.scope_value()->FindOwnValue("n") != nullptr;
      ok &= copy.ToText(true) == nested->ToText(true);
    }
    Value list = *block.LookupValue("l", true);
    ok &= list.list_value().size() == 2;

    // Template invocation reads its closure through a read-only link.
    const Template* templ = block.GetTemplate("t");
    ok &= templ != nullptr;
    if (templ) {
      TemplateRef held(templ);
      Scope invocation(templ->closure());
      const Value* captured = invocation.LookupValue("captured", true);
      ok &= captured && captured->int_value() == 4;
      ok &= invocation.GetTemplate("inner_t") != nullptr;
      std::unique_ptr<Scope> closure = invocation.CopyAsClosure();
      ok &= closure->const_containing() == templ->closure();
    }

    ok &= block.GetTargetDefaults("executable") != nullptr;
    const WildcardPatternList* filter = block.GetSourcesAssignmentFilter();
    ok &= filter && filter->AnyMatches(Value(nullptr, "a.cc"));
    ok &= block.GetProperty(&kPropertyKey, &found) == base && found == base;
    ok &= block.GetSourceDir().value() == "//";
    ok &= block.HasModeFlag(Scope::kProcessingBuildConfigFlag);

    // Closures of the file's scopes keep the shared scope as their link.
    block.SetValue("local", Int(9), nullptr);
    std::unique_ptr<Scope> closure = block.CopyAsClosure();
    ok &= closure->const_containing() == base &&
          closure->GetTemplate("t") == templ;
    return ok;
  });
  EXPECT_EQ(0, failures);
  EXPECT_FALSE(shared.AnyUsed());
}

// A shared scope, such as the result of an import, merged into many files at
// once: its values are copied and its templates shared.
TEST(ScopeThreadsTest, MergingASharedScope) {
  SharedScope shared(false);
  const Scope* base = shared.base();

  int failures = RunOnThreads([base] {
    Scope file(kNoSettings);
    Scope::MergeOptions options;
    options.mark_destination_used = true;
    Err err;
    bool ok = base->MergeInto(&file, options, nullptr, "import", &err);
    // Importing again below meets equal values, identical target defaults
    // and the same template: no collision.
    Scope block(&file);
    ok &=
        base->MergeInto(&block, Scope::MergeOptions(), nullptr, "import", &err);
    ok &= block.FindOwnValue("i") != nullptr;
    ok &= file.FindOwnValue("nested") && file.FindOwnValue("nested")->used;
    ok &= file.GetTemplate("t") == base->GetTemplate("t");
    ok &= file.GetTargetDefaults("executable") !=
          base->GetTargetDefaults("executable");
    ok &= !err.has_error();
    return ok;
  });
  EXPECT_EQ(0, failures);
  EXPECT_FALSE(shared.AnyUsed());
}

}  // namespace
