/*
 * Drives the builder and its records with small hand-made items and checks what comes out: the
 * loads requested, the order of callbacks, the errors and the pointers filled in. Nothing is
 * parsed or loaded here; a fake loader writes requests down as text, so a test has to supply the
 * items itself. Some tests go through ItemDefined(), the full path from filing to resolving, while
 * others build bare records with GetOrCreateRecord() and AddDep() to pin one step alone. The
 * fixture offers two settings, one for the default toolchain and one for another, because items of
 * the other toolchain are not generated until something wants them.
 */
#include "run/builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "lang/err.h"
#include "lang/parse_tree.h"
#include "lang/token.h"
#include "model/config.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/test_with_scope.h"
#include "model/toolchain.h"
#include "run/loader.h"

namespace {

// Records what the builder asks of the loader.
class FakeLoader : public Loader {
 public:
  // Writes "file toolchain", for example "//b/BUILD.qb //toolchain:other". The request is not
  // carried out, so a record stays undefined until the test defines its item.
  void Load(const SourceFile& file, const LocationRange&,
            const Label& toolchain) override {
    loads.push_back(file.value() + " " + toolchain.GetUserVisibleName(false));
  }
  // Goes into the same list as Load(), told apart by the "ahead " prefix, so that a test can check
  // how the two sorts of request interleave.
  void LoadAhead(const SourceFile& file, const LocationRange&,
                 const Label& toolchain) override {
    loads.push_back("ahead " + file.value() + " " +
                    toolchain.GetUserVisibleName(false));
  }
  void ToolchainLoaded(const Toolchain* toolchain) override {
    toolchains_loaded.push_back(toolchain->label().GetUserVisibleName(false));
  }
  // Stub answers: the tests take their toolchains from the Settings objects of the fixture, not
  // from the loader.
  Label GetDefaultToolchain() const override { return Label(); }
  const Settings* GetToolchainSettings(const Label&) const override {
    return nullptr;
  }

  std::vector<std::string> loads;
  std::vector<std::string> toolchains_loaded;
};

// Gives each test a fresh builder wired to the fake loader, with the names of resolved and wanted
// records collected in resolved_. Tests that need several runs from an empty graph make their own
// Builder on the same loader_, and those builders do not report to resolved_.
class BuilderTest : public testing::Test {
 protected:
  BuilderTest()
      : builder_(&loader_), other_settings_(setup_.build_settings(), "other/") {
    // other_settings_ belongs to //toolchain:other but names the toolchain of setup_ as the
    // default. Items made with it are therefore outside the default toolchain and start out
    // unwanted.
    other_settings_.set_toolchain_label(OtherToolchainLabel());
    other_settings_.set_default_toolchain_label(setup_.toolchain_label());
    builder_.set_resolved_callback([this](const BuilderRecord* record) {
      // The name leaves out the toolchain: //b:b of the other toolchain is recorded as plain
      // "//b:b".
      resolved_.push_back(record->label().GetUserVisibleName(false));
    });
  }

  static Label OtherToolchainLabel() {
    return Label(SourceDir("//toolchain/"), "other");
  }

  // The toolchain is part of the label, so the same directory and name give different labels, and
  // so different records, for setup_.settings() and other_settings_.
  Label LabelIn(const Settings& settings, const char* dir, const char* name) {
    const Label& toolchain = settings.toolchain_label();
    return Label(SourceDir(dir), name, toolchain.dir(), toolchain.name());
  }

  // `settings` is where the toolchain is defined and `label` is its own name, so one settings
  // object can define both toolchains. Setup is completed here, before the builder takes
  // ownership.
  std::unique_ptr<Toolchain> MakeToolchain(const Settings& settings,
                                           const Label& label) {
    auto toolchain =
        std::make_unique<Toolchain>(&settings, label, std::set<SourceFile>());
    TestWithScope::SetUpToolchain(toolchain.get());
    toolchain->ToolchainSetupComplete();
    return toolchain;
  }

  // A group has no sources of its own to set up, and public visibility lets targets in other
  // directories depend on it. `deps` become private dependencies in the order given, which lets a
  // test write them unsorted or repeated.
  std::unique_ptr<Target> MakeGroup(const Settings& settings, const char* dir,
                                    const char* name,
                                    std::vector<Label> deps = {}) {
    auto target = std::make_unique<Target>(
        &settings, LabelIn(settings, dir, name), std::set<SourceFile>());
    target->set_output_type(OutputType::Group);
    target->visibility().SetPublic();
    for (Label& dep : deps) target->private_deps().emplace_back(dep);
    return target;
  }

  // Makes a bare record: without an item can_resolve() is false, and no dependencies are filed.
  // Asking again for the same label returns the same record, as long as `kind` matches.
  BuilderRecord* Record(const Label& label, ItemType kind) {
    Err err;
    BuilderRecord* record =
        builder_.GetOrCreateRecord(label, nullptr, kind, &err);
    EXPECT_FALSE(err.has_error()) << err.message();
    return record;
  }

  // Declaration order matters: builder_ is constructed with the address of loader_ and must not
  // outlive it, and other_settings_ is built from the build settings of setup_.
  TestWithScope setup_;
  FakeLoader loader_;
  Builder builder_;
  Settings other_settings_;
  std::vector<std::string> resolved_;
};

TEST_F(BuilderTest, ItemTypeNames) {
  // The last entry is a value with no enumerator. The cast is well defined because the enum has
  // int as its fixed underlying type, and the value matches no case, so the return after the
  // switch answers "unknown".
  const std::pair<ItemType, const char*> kNames[] = {
      {ItemType::Unknown, "unknown"}, {ItemType::Target, "target"},
      {ItemType::Config, "config"},   {ItemType::Toolchain, "toolchain"},
      {ItemType::Pool, "pool"},       {static_cast<ItemType>(9), "unknown"},
  };
  for (const auto& [type, name] : kNames)
    EXPECT_STREQ(name, ItemTypeName(type));
}

TEST_F(BuilderTest, RecordOfAnotherKind) {
  Label label(SourceDir("//foo/"), "bar");
  Err first_err;
  // A node to stand for the first reference: any parse node will do.
  IdentifierNode first_node(Token(Location(), TokenType::IDENTIFIER, "bar"));
  BuilderRecord* record = builder_.GetOrCreateRecord(
      label, &first_node, ItemType::Config, &first_err);
  ASSERT_NE(nullptr, record);
  // The second request passes a null reference, yet the record keeps the node of the request that
  // created it.
  EXPECT_EQ(record, builder_.GetOrCreateRecord(label, nullptr, ItemType::Config,
                                               &first_err));
  EXPECT_EQ(&first_node, record->first_reference());

  Err err;
  // A clash of kinds must return null and leave the choice to the caller; the record stays a
  // config. The help text is compared whole, line breaks included, with the requested kind named
  // first and the recorded one second.
  EXPECT_EQ(nullptr,
            builder_.GetOrCreateRecord(label, nullptr, ItemType::Target, &err));
  EXPECT_EQ("Item type does not match.", err.message());
  EXPECT_EQ(
      "The type of //foo:bar\nhere is a target but was previously seen as a "
      "config.\n\nThe most common cause is that the label of a config was put "
      "in the\nin the deps section of a target (or vice-versa).",
      err.help_text());
  ASSERT_EQ(1u, err.sub_errs().size());
  EXPECT_EQ("", err.sub_errs()[0].message());
}

TEST_F(BuilderTest, ResolvedRecordLookupErrors) {
  Label missing(SourceDir("//a/"), "missing");
  Label undefined(SourceDir("//a/"), "undefined");
  Label target_label = LabelIn(*setup_.settings(), "//a/", "t");
  // The three failures differ in how far the label got: `missing` has no record, `undefined` has a
  // record without an item, and `target_label` has an item, but of another kind than asked for.
  Record(undefined, ItemType::Target);
  Record(target_label, ItemType::Target)
      ->set_item(MakeGroup(*setup_.settings(), "//a/", "t"));

  struct Case {
    Label label;
    ItemType kind;
    const char* message;
    const char* help;
  };
  const Case kCases[] = {
      {missing, ItemType::Target, "Item not found",
       "\"//a:missing\" doesn't\nrefer to an existent thing."},
      {undefined, ItemType::Target, "Item not resolved.",
       "\"//a:undefined\" hasn't been resolved.\n"},
      {target_label, ItemType::Config, "This is not a config",
       "\"//a:t\" refers to a target instead of a config."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    Err err;
    EXPECT_EQ(nullptr,
              builder_.GetResolvedRecordOfType(c.label, nullptr, c.kind, &err));
    EXPECT_EQ(c.message, err.message());
    EXPECT_EQ(c.help, err.help_text());
  }
  Err err;
  // The item was put in with set_item(), so resolved() is still false. The lookup succeeds all the
  // same: despite its name it asks for a defined item of the right kind, not for a resolved one.
  EXPECT_NE(nullptr, builder_.GetResolvedRecordOfType(target_label, nullptr,
                                                      ItemType::Target, &err));
  EXPECT_FALSE(err.has_error());
}

TEST_F(BuilderTest, ShouldGenerateLoadsDependencyFiles) {
  BuilderRecord* a =
      Record(LabelIn(*setup_.settings(), "//a/", "a"), ItemType::Target);
  BuilderRecord* b =
      Record(LabelIn(other_settings_, "//b/", "b"), ItemType::Target);
  BuilderRecord* c =
      Record(LabelIn(*setup_.settings(), "//c/", "c"), ItemType::Target);
  a->AddDep(b);
  b->AddDep(c);

  // Wanting spreads along a -> b -> c and crosses toolchains on the way. The file of `a` itself is
  // not among the loads below; it is the dependencies whose files are requested.
  builder_.SetShouldGenerate(a, false);
  EXPECT_TRUE(b->should_generate());
  EXPECT_TRUE(c->should_generate());
  EXPECT_EQ((std::vector<std::string>{"//b/BUILD.qb //toolchain:other",
                                      "//c/BUILD.qb //toolchain:default"}),
            loader_.loads);

  // Already wanted, not forced: nothing more to do.
  BuilderRecord* d =
      Record(LabelIn(*setup_.settings(), "//d/", "d"), ItemType::Target);
  // Added after `a` was already marked. Without force the call stops at a record that is marked
  // already, so `d` goes unnoticed.
  a->AddDep(d);
  builder_.SetShouldGenerate(a, false);
  EXPECT_FALSE(d->should_generate());
  // Forced, as when the item is defined after it was wanted.
  builder_.SetShouldGenerate(a, true);
  EXPECT_TRUE(d->should_generate());
  // Two loads from before plus the one for `d`: the forced walk goes over the dependencies of `a`
  // again but does not request the files of `b` and `c` a second time.
  EXPECT_EQ(3u, loader_.loads.size());
}

// Many targets wait for one config: its file goes before the loads already
// queued, a target's file (of any toolchain) behind them.
TEST_F(BuilderTest, ConfigFilesAreLoadedAhead) {
  BuilderRecord* a =
      Record(LabelIn(*setup_.settings(), "//a/", "a"), ItemType::Target);
  a->AddDep(Record(LabelIn(*setup_.settings(), "//b/", "b"), ItemType::Target));
  a->AddDep(
      Record(LabelIn(*setup_.settings(), "//build/", "cfg"), ItemType::Config));
  a->AddDep(Record(LabelIn(other_settings_, "//build/", "other_cfg"),
                   ItemType::Config));
  a->AddDep(Record(LabelIn(other_settings_, "//c/", "c"), ItemType::Target));

  builder_.SetShouldGenerate(a, false);
  // The requests come in label order, the order of all_deps(). Both configs live in
  // //build/BUILD.qb, but in different toolchains, so that file is requested twice.
  EXPECT_EQ((std::vector<std::string>{
                "//b/BUILD.qb //toolchain:default",
                "ahead //build/BUILD.qb //toolchain:default",
                "ahead //build/BUILD.qb //toolchain:other",
                "//c/BUILD.qb //toolchain:other",
            }),
            loader_.loads);
}

// The resolved callback runs once for every record that is both wanted and
// resolved, whichever of the two comes second.
TEST_F(BuilderTest, ResolvedCallbackWhicheverComesSecond) {
  // The toolchains come first because a target depends on its toolchain and would otherwise wait
  // for it.
  builder_.ItemDefined(
      MakeToolchain(*setup_.settings(), setup_.toolchain_label()));
  builder_.ItemDefined(
      MakeToolchain(*setup_.settings(), OtherToolchainLabel()));
  // The loader hears of both toolchains, wanted or not, whereas the resolved callback has so far
  // reported the default one alone.
  EXPECT_EQ(
      (std::vector<std::string>{"//toolchain:default", "//toolchain:other"}),
      loader_.toolchains_loaded);
  EXPECT_EQ(std::vector<std::string>{"//toolchain:default"}, resolved_);

  // Resolved in the other toolchain, but nothing wants it yet.
  builder_.ItemDefined(MakeGroup(other_settings_, "//b/", "b"));
  const BuilderRecord* b =
      builder_.GetRecord(LabelIn(other_settings_, "//b/", "b"));
  ASSERT_NE(nullptr, b);
  EXPECT_TRUE(b->resolved());
  EXPECT_EQ(1u, resolved_.size());

  // Defining //a:a makes it wanted, being in the default toolchain, and the want spreads before it
  // resolves. //b:b and //toolchain:other are resolved already, so they are reported the moment
  // they become wanted; //a:a is reported last, when it resolves.
  builder_.ItemDefined(MakeGroup(*setup_.settings(), "//a/", "a",
                                 {LabelIn(other_settings_, "//b/", "b")}));
  // Wanting a wants b, then b's own dependencies (its toolchain).
  EXPECT_EQ((std::vector<std::string>{"//toolchain:default", "//b:b",
                                      "//toolchain:other", "//a:a"}),
            resolved_);
  const BuilderRecord* a =
      builder_.GetRecord(LabelIn(*setup_.settings(), "//a/", "a"));
  ASSERT_NE(nullptr, a);
  ASSERT_TRUE(a->resolved());
  const Target* target = a->item()->AsTarget();
  // The entry held just a label when the target was defined; resolving filled in the pointer to
  // the very item that the record of //b:b owns.
  EXPECT_EQ(b->item(), target->private_deps()[0].ptr);
  EXPECT_EQ(builder_.GetToolchain(setup_.toolchain_label()),
            target->toolchain());
}

// The defined callback reports what is to be generated at the moment of its
// definition, before it resolves: everything of the default toolchain, and
// of another only what was wanted by then. Wanted later, an item is left to
// the resolved callback; a second definition reports nothing.
TEST_F(BuilderTest, DefinedCallbackForWhatIsWantedByThen) {
  std::vector<std::string> defined;
  builder_.set_defined_callback([this, &defined](const BuilderRecord* record) {
    EXPECT_FALSE(record->resolved());
    defined.push_back(record->label().GetUserVisibleName(false));
    // A marker in the list the resolved callback also fills, so that one vector shows how the two
    // callbacks interleave.
    resolved_.push_back("(defined)");
  });
  builder_.ItemDefined(
      MakeToolchain(*setup_.settings(), setup_.toolchain_label()));
  builder_.ItemDefined(
      MakeToolchain(*setup_.settings(), OtherToolchainLabel()));
  builder_.ItemDefined(MakeGroup(other_settings_, "//b/", "b"));
  EXPECT_EQ(std::vector<std::string>{"//toolchain:default"}, defined);

  // //b:b is defined and resolved by now, so being wanted brings it to the resolved callback
  // alone. //c:c is still undefined: it is marked here and so gets reported as defined when its
  // item arrives below.
  builder_.ItemDefined(MakeGroup(*setup_.settings(), "//a/", "a",
                                 {LabelIn(other_settings_, "//b/", "b"),
                                  LabelIn(other_settings_, "//c/", "c")}));
  builder_.ItemDefined(MakeGroup(other_settings_, "//c/", "c"));
  // This second //a:a must not disturb anything: neither list gains an entry from it, and the
  // resolution order checked below ends with the first //a:a.
  builder_.ItemDefined(MakeGroup(*setup_.settings(), "//a/", "a"));
  EXPECT_EQ((std::vector<std::string>{"//toolchain:default", "//a:a", "//c:c"}),
            defined);
  // Each is reported defined before it is reported resolved.
  EXPECT_EQ((std::vector<std::string>{"(defined)", "//toolchain:default",
                                      "//b:b", "//toolchain:other", "(defined)",
                                      "(defined)", "//c:c", "//a:a"}),
            resolved_);
}

// Waiters resolve in label order, each followed by its own waiters,
// whatever order their files happened to be defined in.
TEST_F(BuilderTest, WaitersResolveInLabelOrder) {
  Label base = LabelIn(*setup_.settings(), "//base/", "base");
  Label c = LabelIn(*setup_.settings(), "//c/", "c");
  builder_.ItemDefined(
      MakeToolchain(*setup_.settings(), setup_.toolchain_label()));
  // Defined in the order top, d, c, a, b, which is not label order, so a builder that resolved
  // waiters as they were filed would fail the check below.
  builder_.ItemDefined(MakeGroup(*setup_.settings(), "//top/", "top", {c}));
  builder_.ItemDefined(MakeGroup(*setup_.settings(), "//d/", "d", {base}));
  builder_.ItemDefined(MakeGroup(*setup_.settings(), "//c/", "c", {base}));
  builder_.ItemDefined(MakeGroup(*setup_.settings(), "//a/", "a", {base}));
  builder_.ItemDefined(MakeGroup(*setup_.settings(), "//b/", "b", {base, c}));

  const BuilderRecord* b =
      builder_.GetRecord(LabelIn(*setup_.settings(), "//b/", "b"));
  ASSERT_NE(nullptr, b);
  std::vector<std::string> unresolved;
  for (const BuilderRecord* dep : b->unresolved_deps())
    unresolved.push_back(dep->label().GetUserVisibleName(false));
  // The toolchain is a dependency too, but it was resolved before `b` was defined, so it is
  // missing from this list.
  EXPECT_EQ((std::vector<std::string>{"//base:base", "//c:c"}), unresolved);

  // Sets off the whole chain. The waiters of base go in label order: `a` resolves, `b` is still
  // blocked by `c`, then `c` resolves and releases its own waiters `b` and `top`, and `d` comes
  // last. `top` precedes `d` although it does not wait for base directly, because a waiter's own
  // waiters are finished before its next sibling.
  builder_.ItemDefined(MakeGroup(*setup_.settings(), "//base/", "base"));
  EXPECT_EQ((std::vector<std::string>{"//toolchain:default", "//base:base",
                                      "//a:a", "//c:c", "//b:b", "//top:top",
                                      "//d:d"}),
            resolved_);
  EXPECT_TRUE(b->unresolved_deps().empty());
}

// A wanted config wants the configs it lists, whether the target wanting it
// or the config itself is defined first.
TEST_F(BuilderTest, SubConfigsOfAWantedConfigAreWanted) {
  for (bool config_first : {false, true}) {
    SCOPED_TRACE(config_first ? "config first" : "target first");
    // loader_ is shared by both rounds while the builder is new, so loads left from the first
    // round would let the second pass wrongly.
    loader_.loads.clear();
    Builder builder(&loader_);
    Label outer = LabelIn(*setup_.settings(), "//build/", "outer");
    Label inner = LabelIn(*setup_.settings(), "//sub/", "inner");
    auto define_config = [&] {
      auto config = std::make_unique<Config>(setup_.settings(), outer,
                                             std::set<SourceFile>());
      config->configs().PushBack(LabelConfigPair(inner));
      builder.ItemDefined(std::move(config));
    };
    auto define_target = [&] {
      auto target = MakeGroup(*setup_.settings(), "//a/", "a");
      target->configs().PushBack(LabelConfigPair(outer));
      builder.ItemDefined(std::move(target));
    };
    if (config_first) define_config();
    define_target();
    // In this round the want is already on the record of `outer` when its item arrives, and has to
    // be carried on to the configs the item lists. In the other round the target's want travels
    // through an `outer` that is already filed.
    if (!config_first) define_config();

    // `inner` is never defined; its record exists because `outer` lists it. Neither `outer` nor
    // the target can resolve, which shows that wanting does not wait for resolution.
    const BuilderRecord* record = builder.GetRecord(inner);
    ASSERT_NE(nullptr, record);
    EXPECT_TRUE(record->should_generate());
    // Searched for rather than compared as a whole list, since the other requests differ in ways
    // this test does not care about.
    EXPECT_NE(loader_.loads.end(),
              std::find(loader_.loads.begin(), loader_.loads.end(),
                        "ahead //sub/BUILD.qb //toolchain:default"));
  }
}

TEST_F(BuilderTest, TargetWithoutToolchain) {
  BuilderRecord* record =
      Record(LabelIn(*setup_.settings(), "//a/", "a"), ItemType::Target);
  // set_item() files no dependencies, so the unresolved count stays 0 and can_resolve() is true
  // without any toolchain. Through ItemDefined() the toolchain would be a dependency, and the
  // target would wait instead of reaching this error.
  record->set_item(MakeGroup(*setup_.settings(), "//a/", "a"));
  Err err;
  EXPECT_FALSE(builder_.ResolveItem(record, &err));
  EXPECT_EQ("Toolchain for target not defined.", err.message());
  EXPECT_EQ("I was hoping to find a toolchain //toolchain:default",
            err.help_text());
}

TEST_F(BuilderTest, CheckForCycle) {
  auto label = [](const char* name) { return Label(SourceDir("//"), name); };
  BuilderRecord* a = Record(label("a"), ItemType::Target);
  BuilderRecord* b = Record(label("b"), ItemType::Target);
  BuilderRecord* c = Record(label("c"), ItemType::Target);
  BuilderRecord* d = Record(label("d"), ItemType::Target);
  a->AddDep(b);
  a->AddDep(d);
  b->AddDep(c);
  c->AddDep(b);

  std::vector<const BuilderRecord*> path;
  ASSERT_TRUE(builder_.CheckForCycle(a, &path));
  // The search starts at `a`, but the path holds the loop alone: it begins and ends with `b`, and
  // the lead-in from `a` is dropped.
  EXPECT_EQ((std::vector<const BuilderRecord*>{b, c, b}), path);
  path.clear();
  // `d` has no dependencies, so no cycle can be reached from it, even though one exists elsewhere
  // in the graph. A failed search must leave `path` empty.
  EXPECT_FALSE(builder_.CheckForCycle(d, &path));
  EXPECT_TRUE(path.empty());
}

// A record's dependencies come out in label order, each once, whatever the
// order and repeats of its entries; each unresolved one blocks it once, and
// the result is the one filing them one by one gives.
TEST_F(BuilderTest, DependenciesFiledInAnyOrder) {
  struct Case {
    const char* name;
    std::vector<int> order;
  };
  // The numbers index kNames. The orders exercise the run merging of AddDeps(): "sorted" is a
  // single run and needs no merge, and "reversed" makes each entry its own run. "repeats" reads b
  // b a e b a, where an equal neighbour also starts a run: runs begin at 0, 1, 2, 4 and 5, and
  // merging in pairs takes five runs to three, two and one before the repeats are erased. "none"
  // must pass through without a run.
  const Case kCases[] = {
      {"sorted", {0, 1, 2, 3, 4}},
      {"reversed", {4, 3, 2, 1, 0}},
      {"two runs", {3, 4, 0, 1, 2}},
      {"repeats", {1, 1, 0, 4, 1, 0}},
      {"interleaved", {0, 4, 1, 3, 2, 4}},
      {"single", {2}},
      {"none", {}},
  };
  // "c" is resolved before anything depends on it.
  const char* kNames[] = {"a", "b", "c", "d", "e"};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Builder builder(&loader_);
    auto record = [&builder](const char* dir, const char* name) {
      Err err;
      return builder.GetOrCreateRecord(Label(SourceDir(dir), name), nullptr,
                                       ItemType::Target, &err);
    };
    std::vector<BuilderRecord*> deps;
    for (const char* name : kNames) deps.push_back(record("//", name));
    // Set by hand before any dependency is filed, because filing is when the flag is read: an
    // already resolved dependency is neither counted nor given a waiter.
    deps[2]->set_resolved(true);
    BuilderRecord* batch = record("//top/", "batch");
    BuilderRecord* single = record("//top/", "single");
    // can_resolve() also needs an item, so with one in place its answer below depends on the count
    // of blockers alone. `single` gets none, as just its dependency list is compared.
    batch->set_item(MakeGroup(*setup_.settings(), "//top/", "batch"));

    std::vector<BuilderRecord*> entries;
    for (int i : c.order) entries.push_back(deps[i]);
    // `batch` has no dependencies yet, so this takes the path that sorts the list as a whole;
    // `single` takes the insertion path, entry by entry. The two must agree.
    batch->AddDeps(entries);
    for (BuilderRecord* entry : entries) single->AddDep(entry);

    std::vector<int> wanted = c.order;
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    std::vector<BuilderRecord*> expected;
    for (int i : wanted) expected.push_back(deps[i]);
    EXPECT_EQ(expected, batch->all_deps());
    EXPECT_EQ(expected, single->all_deps());

    size_t blocking = 0;
    for (BuilderRecord* dep : expected) {
      // Counted, not merely looked up: a record listed twice as a waiter would later have its
      // blockers counted down twice for one dependency. For "repeats" the three dependencies a, b
      // and e each hold `batch` once, so `blocking` ends at 3.
      size_t waits = static_cast<size_t>(
          std::count(dep->waiting_on_resolution().begin(),
                     dep->waiting_on_resolution().end(), batch));
      EXPECT_EQ(dep->resolved() ? 0u : 1u, waits)
          << dep->label().GetUserVisibleName(false);
      blocking += waits;
    }
    // Counts down by exactly the number of waits found. The count is unsigned, so one call too
    // many would wrap around instead of stopping at zero. For "single" there is nothing to count
    // down, as its one dependency `c` is resolved, and `batch` can resolve at once.
    for (size_t i = 0; i < blocking; ++i) {
      EXPECT_FALSE(batch->can_resolve());
      batch->DepResolved();
    }
    EXPECT_TRUE(batch->can_resolve());
  }
}

// Resolving fills every entry, of every list, with the item its own label
// names, whether the dependencies were defined before or after the target
// and however the lists repeat and order them.
TEST_F(BuilderTest, ResolvedPointersFollowTheEntries) {
  for (bool deps_first : {false, true}) {
    SCOPED_TRACE(deps_first ? "dependencies first" : "target first");
    Builder builder(&loader_);
    builder.ItemDefined(
        MakeToolchain(*setup_.settings(), setup_.toolchain_label()));
    const Settings& settings = *setup_.settings();
    auto define_deps = [&] {
      // Defined out of label order, as are the lists of the target below, so a pointer matched to
      // its entry by position in the sorted dependencies would be the wrong one.
      for (const char* name : {"z", "a", "m", "b"})
        builder.ItemDefined(MakeGroup(settings, "//d/", name));
      for (const char* name : {"y", "x"}) {
        builder.ItemDefined(std::make_unique<Config>(
            &settings, LabelIn(settings, "//c/", name),
            std::set<SourceFile>()));
      }
    };
    auto define_target = [&] {
      auto target = MakeGroup(settings, "//t/", "t");
      for (const char* name : {"z", "a"})
        target->public_deps().emplace_back(LabelIn(settings, "//d/", name));
      // "m" appears twice here, and "a" and "z" are in the public list as well. Seven label
      // entries thus share four records, and filed_deps() has to keep the repeats for each entry
      // to get its pointer.
      for (const char* name : {"m", "a", "z", "m"})
        target->private_deps().emplace_back(LabelIn(settings, "//d/", name));
      target->data_deps().emplace_back(LabelIn(settings, "//d/", "b"));
      for (const char* name : {"y", "x"})
        target->configs().PushBack(
            LabelConfigPair(LabelIn(settings, "//c/", name)));
      builder.ItemDefined(std::move(target));
    };
    // With the dependencies first, the target resolves within its own definition. Otherwise it
    // resolves when the last of them, the config "x", is defined.
    if (deps_first) define_deps();
    define_target();
    if (!deps_first) define_deps();

    const BuilderRecord* record =
        builder.GetRecord(LabelIn(settings, "//t/", "t"));
    ASSERT_NE(nullptr, record);
    ASSERT_TRUE(record->resolved());
    const Target* target = record->item()->AsTarget();
    for (const LabelTargetVector* list :
         {&target->public_deps(), &target->private_deps(),
          &target->data_deps()}) {
      for (const LabelTargetPair& dep : *list) {
        ASSERT_NE(nullptr, dep.ptr) << dep.label.GetUserVisibleName(false);
        // A non-null pointer is not enough: comparing labels catches entries that were given each
        // other's items.
        EXPECT_EQ(dep.label, dep.ptr->label());
      }
    }
    for (const LabelConfigPair& config : target->configs()) {
      ASSERT_NE(nullptr, config.ptr) << config.label.GetUserVisibleName(false);
      EXPECT_EQ(config.label, config.ptr->label());
    }
    EXPECT_EQ(builder.GetToolchain(setup_.toolchain_label()),
              target->toolchain());
    std::vector<std::string> deps;
    for (const BuilderRecord* dep : record->all_deps())
      deps.push_back(dep->label().GetUserVisibleName(false));
    // Targets and configs share one sorted list without repeats. The toolchain is in it although
    // none of the target's lists names it; the builder adds it as a dependency.
    EXPECT_EQ((std::vector<std::string>{"//c:x", "//c:y", "//d:a", "//d:b",
                                        "//d:m", "//d:z",
                                        "//toolchain:default"}),
              deps);
  }
}

// A cycle through lists written in reverse order and with repeats is found
// along the same path as through the plain lists.
TEST_F(BuilderTest, CycleThroughReversedAndRepeatedEntries) {
  const Settings& settings = *setup_.settings();
  auto label = [&](const char* name) { return LabelIn(settings, "//", name); };
  builder_.ItemDefined(MakeToolchain(settings, setup_.toolchain_label()));
  builder_.ItemDefined(
      MakeGroup(settings, "//", "a", {label("d"), label("b"), label("b")}));
  // `b` leads into two cycles, through `c` and back to `a`. Taken as written, `c` would come first
  // and give b, c, b; in label order `a` comes first, which gives the path expected below.
  builder_.ItemDefined(MakeGroup(settings, "//", "b", {label("c"), label("a")}));
  builder_.ItemDefined(MakeGroup(settings, "//", "c", {label("b")}));
  // `d` needs nothing but the toolchain, so it resolves on definition and the search, which
  // follows unresolved dependencies, has no reason to enter it.
  builder_.ItemDefined(MakeGroup(settings, "//", "d"));

  const BuilderRecord* a = builder_.GetRecord(label("a"));
  ASSERT_NE(nullptr, a);
  EXPECT_FALSE(a->resolved());
  std::vector<std::string> path;
  std::vector<const BuilderRecord*> cycle;
  ASSERT_TRUE(builder_.CheckForCycle(a, &cycle));
  for (const BuilderRecord* record : cycle)
    path.push_back(record->label().GetUserVisibleName(false));
  EXPECT_EQ((std::vector<std::string>{"//:a", "//:b", "//:a"}), path);
}

// Every target of a tall lattice waits for one missing dependency at the
// bottom. Searching it path by path would take 2^40 steps.
TEST_F(BuilderTest, CheckForCycleInLargeUnresolvedGraph) {
  constexpr int kLayers = 40;
  std::vector<BuilderRecord*> above;
  BuilderRecord* top = Record(Label(SourceDir("//"), "top"), ItemType::Target);
  above.push_back(top);
  for (int layer = 0; layer < kLayers; ++layer) {
    std::vector<BuilderRecord*> current;
    for (int i = 0; i < 2; ++i) {
      current.push_back(
          Record(Label(SourceDir("//"),
                       "n" + std::to_string(layer) + "_" + std::to_string(i)),
                 ItemType::Target));
    }
    // Both records of a layer hang under both of the layer above, so the number of paths doubles
    // with each layer while the graph stays at 82 records and 160 edges.
    for (BuilderRecord* upper : above) {
      for (BuilderRecord* lower : current) upper->AddDep(lower);
    }
    above = current;
  }
  BuilderRecord* missing =
      Record(Label(SourceDir("//"), "missing"), ItemType::Target);
  for (BuilderRecord* upper : above) upper->AddDep(missing);

  auto start = std::chrono::steady_clock::now();
  std::vector<const BuilderRecord*> path;
  // Without a cycle the search cannot stop early and has to exhaust the graph. It finishes in time
  // only if it remembers the records already found to lead nowhere.
  EXPECT_FALSE(builder_.CheckForCycle(top, &path));
  // A generous limit: it is there to tell a walk over the graph from one over all its paths, not
  // to measure speed.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// A chain as long as a generated build file may hold: the builder's walks
// along it keep their own stacks instead of one call per link.
TEST_F(BuilderTest, LongDependencyChain) {
  constexpr int kLength = 60000;
  auto name = [](const char* prefix, int i) {
    return std::string(prefix) + std::to_string(i);
  };
  builder_.ItemDefined(
      MakeToolchain(*setup_.settings(), setup_.toolchain_label()));
  builder_.ItemDefined(
      MakeToolchain(*setup_.settings(), OtherToolchainLabel()));
  // Drops the default toolchain reported above, so that the counts below cover the chain alone.
  resolved_.clear();

  // Defined from the top, so the last definition resolves the whole chain.
  std::vector<std::string> names;
  for (int i = 0; i < kLength; ++i) names.push_back(name("t", i));
  for (int i = 0; i < kLength; ++i) {
    std::vector<Label> deps;
    // The last link has no dependency but its toolchain, so it resolves when defined and releases
    // t59998, which releases t59997, and so on up to t0.
    if (i + 1 < kLength)
      deps.push_back(LabelIn(other_settings_, "//", names[i + 1].c_str()));
    builder_.ItemDefined(MakeGroup(other_settings_, "//", names[i].c_str(),
                                   std::move(deps)));
  }
  BuilderRecord* top = const_cast<BuilderRecord*>(
      builder_.GetRecord(LabelIn(other_settings_, "//", "t0")));
  ASSERT_NE(nullptr, top);
  EXPECT_TRUE(top->resolved());
  // The links belong to the other toolchain and nothing wants them, so 60000 of them resolve
  // without a report.
  EXPECT_TRUE(resolved_.empty());

  // Wanting the top wants every link, each reported once, top first.
  builder_.SetShouldGenerate(top, false);
  // The 60000 links plus //toolchain:other, on which they all depend but which is reported once.
  // The links are resolved already, so each is reported as it is marked, which puts the top first
  // instead of last.
  ASSERT_EQ(static_cast<size_t>(kLength) + 1, resolved_.size());
  EXPECT_EQ("//:t0", resolved_.front());
  EXPECT_EQ("//:t1", resolved_[1]);

  // A cycle closed at the bottom of a chain just as long.
  std::vector<BuilderRecord*> chain;
  for (int i = 0; i < kLength; ++i)
    chain.push_back(
        Record(Label(SourceDir("//c/"), name("c", i)), ItemType::Target));
  for (int i = 0; i + 1 < kLength; ++i) chain[i]->AddDep(chain[i + 1]);
  // The last record points back at the one before it, so the loop is c59998, c59999, c59998, and
  // the long way down to it must not appear in the path.
  chain.back()->AddDep(chain[kLength - 2]);
  std::vector<const BuilderRecord*> path;
  ASSERT_TRUE(builder_.CheckForCycle(chain.front(), &path));
  EXPECT_EQ((std::vector<const BuilderRecord*>{chain[kLength - 2],
                                               chain[kLength - 1],
                                               chain[kLength - 2]}),
            path);
}

}  // namespace
