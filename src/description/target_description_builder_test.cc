/*
 * The tests build small graphs of targets and configs in memory, resolve them and compare what
 * DescribeTarget() and the text writers give with literal JSON. A test adds its objects through
 * the fixture, fills in their values by hand and resolves them, dependencies before the targets
 * that use them, before asking for a description. The fixture owns the objects, so the pointers
 * that targets, configs and tests hold stay good for the whole test. A derived fixture adds one
 * fixed dependency graph, on which the trees, the flat lists and the list switches are checked.
 */
#include "description/target_description_builder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/console_output.h"
#include "base/json/json_writer.h"
#include "lang/input_file.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/token.h"
#include "model/bundle_file_rule.h"
#include "model/config.h"
#include "model/test_with_scope.h"

namespace {

// Writes with the default options, which give the compact one-line form used in the expected
// strings. A failed write is recorded as a test failure, but EXPECT_TRUE does not leave the
// function, so the caller still gets whatever text there is.
std::string Json(const GenericValue& value) {
  std::string text;
  EXPECT_TRUE(JsonWriter::Write(value, {}, &text));
  return text;
}

// The keys of a description, in their order.
std::vector<std::string> Keys(const GenericValue& dict) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : dict.GetDict()) keys.push_back(key);
  return keys;
}

// The JSON of one key of the description, or "absent".
std::string Entry(const GenericValue& dict, std::string_view key) {
  // An empty range means that the key is missing. The bare word cannot be taken for a value, since
  // a string value "absent" would come back with its JSON quotes.
  auto [begin, end] = dict.GetDict().EqualRange(key);
  return begin == end ? "absent" : Json(*begin->second);
}

// Stands in for loading build files: nothing here is parsed, so labels, pointers and origins that
// loading would fill in are set by the helpers or by the test.
class TargetDescriptionTest : public testing::Test {
 protected:
  // The target comes back unresolved, so that the test can still add sources, flags and configs
  // before it calls Resolve(). The `deps` become private dependencies; a test that wants public or
  // data ones pushes them itself. The pointer survives later calls, because growing the vector
  // moves only the owning pointers.
  Target* Add(std::string_view dir, std::string_view name, OutputType type,
              std::initializer_list<const Target*> deps = {}) {
    targets_.push_back(setup_.MakeTarget(dir, name, type));
    Target* target = targets_.back().get();
    for (const Target* dep : deps)
      target->private_deps().push_back(TestDep(dep));
    return target;
  }

  // The config starts empty and unresolved, with the toolchain of the test setup in its label. A
  // test that gives it values has to call OnResolved() on it before a target's description can
  // show them.
  Config* AddConfig(std::string_view dir, std::string_view name) {
    configs_.push_back(std::make_unique<Config>(setup_.settings(),
                                                setup_.MakeLabel(dir, name),
                                                std::set<SourceFile>()));
    return configs_.back().get();
  }

  // Sets `ptr` directly, as no resolver runs that would look the label up. `origin` is the place
  // blame reports in its "Added by" line; with null that line is left out.
  static void UseConfig(Target* target, const Config* config,
                        const ParseNode* origin = nullptr) {
    LabelConfigPair pair(config->label());
    pair.ptr = config;
    pair.origin = origin;
    target->configs().PushBack(pair);
  }

  // The toolchain is set before the target is resolved. A failed ASSERT leaves only this function,
  // so the failure is recorded but the calling test goes on.
  void Resolve(Target* target) {
    Err err;
    ASSERT_TRUE(target->SetToolchain(setup_.toolchain(), &err))
        << err.message();
    ASSERT_TRUE(target->OnResolved(&err)) << err.message();
  }

  // Members are destroyed in reverse order: targets first, then the configs they point to, and
  // last the setup whose settings both were made with. Keep the declarations in this order.
  TestWithScope setup_;
  std::vector<std::unique_ptr<Config>> configs_;
  std::vector<std::unique_ptr<Target>> targets_;
};

// Shows which keys are there even when nothing is set. An empty "deps" is written as [], whereas
// an empty flag list has no key at all.
TEST_F(TargetDescriptionTest, SummaryOfAPlainGroup) {
  Target* group = Add("//g/", "g", OutputType::Group);
  Resolve(group);
  GenericValue dict = DescribeTarget(group, "", false, false, false);
  // Comparing the whole text also catches a key that should not be there, and fixes the key order.
  EXPECT_EQ(
      "{\"deps\":[],\"metadata\":{},\"public\":\"*\",\"testonly\":false,"
      "\"toolchain\":\"//toolchain:default\",\"type\":\"group\","
      "\"visibility\":[\"*\"]}",
      Json(dict));
}

TEST_F(TargetDescriptionTest, OneRequestedKey) {
  Target* lib = Add("//lib/", "lib", OutputType::StaticLibrary);
  lib->sources().push_back(SourceFile("//lib/a.cc"));
  Resolve(lib);
  Target* rust = Add("//r/", "r", OutputType::RustLibrary);
  rust->sources().push_back(SourceFile("//r/lib.rs"));
  // Set by hand, because adding a source straight to the target is not relied on to record its
  // kind.
  rust->source_types_used().Set(SourceFileKind::Rust);
  rust->rust_values().crate_name = "r";
  rust->rust_values().crate_root = SourceFile("//r/lib.rs");
  Resolve(rust);

  // `keys` holds exactly the keys expected, in order; an empty vector means that the description
  // comes back as an empty dictionary.
  struct Case {
    const Target* target;
    const char* what;
    std::vector<std::string> keys;
  };
  const Case kCases[] = {
      // The summary's heading keys are never shown alone.
      {lib, "type", {}},
      {lib, "toolchain", {}},
      {lib, "sources", {"sources"}},
      {lib, "script", {}},
      // Left out of the summary, shown when asked for by name.
      {lib, "source_outputs", {"source_outputs"}},
      {lib, "runtime_deps", {"runtime_deps"}},
      // A Rust target always names its crate.
      {rust, "testonly", {"crate_name", "crate_root", "testonly"}},
      {rust, "type", {"crate_name", "crate_root"}},
  };
  // The streamed `what` tells which row failed, since the rows share one assertion.
  for (const Case& c : kCases) {
    EXPECT_EQ(c.keys,
              Keys(DescribeTarget(c.target, c.what, false, false, false)))
        << c.what;
  }

  // The same target that shows these two keys when asked by name must not have them in its whole
  // summary.
  std::vector<std::string> summary =
      Keys(DescribeTarget(lib, "", false, false, false));
  for (const char* key : {"source_outputs", "runtime_deps"}) {
    EXPECT_EQ(std::find(summary.begin(), summary.end(), key), summary.end())
        << key;
  }
  // The object path is relative to the build directory. For //lib/a.cc in //lib:lib it is made of
  // "obj/", the directory "lib/", the target name "lib." and "a.o".
  EXPECT_EQ("{\"//lib/a.cc\":[\"obj/lib/lib.a.o\"]}",
            Entry(DescribeTarget(lib, "source_outputs", false, false, false),
                  "source_outputs"));
}

// Covers the order of the flags and the headings blame puts over them: the target's own flags come
// first, then those of its configs in the order they were added.
TEST_F(TargetDescriptionTest, FlagListsWithBlame) {
  // Gives blame a place to report. The file and the 12 come back as "//base/BUILD.qb:12"; the
  // other two numbers do not reach the expected text.
  InputFile build_file("//base/BUILD.qb");
  IdentifierNode origin(
      Token(Location(&build_file, 12, 5, 200), TokenType::IDENTIFIER, "x"));

  Config* warnings = AddConfig("//build/", "warnings");
  warnings->own_values().cflags().push_back("-Wextra");
  Config* first = AddConfig("//build/", "first");
  first->own_values().defines().push_back("FOO");
  first->own_values().include_dirs().push_back(SourceDir("//inc/"));
  Config* second = AddConfig("//build/", "second");
  second->own_values().defines().push_back("FOO");
  // The configs are resolved before the target, because the description reads their resolved
  // values.
  for (Config* config : {warnings, first, second}) {
    Err err;
    ASSERT_TRUE(config->OnResolved(&err));
  }

  Target* base = Add("//base/", "base", OutputType::StaticLibrary);
  base->config_values().cflags().push_back("-Wall");
  base->config_values().ldflags().push_back("-lm");
  // Only this use has an origin, so only the heading for "warnings" is followed by an "Added by"
  // line.
  UseConfig(base, warnings, &origin);
  UseConfig(base, first);
  UseConfig(base, second);
  Resolve(base);

  GenericValue blamed = DescribeTarget(base, "", false, false, true);
  EXPECT_EQ(
      "[\"From //base:base\",\"  -Wall\",\"From //build:warnings\","
      "\"     (Added by //base/BUILD.qb:12)\",\"  -Wextra\"]",
      Entry(blamed, "cflags"));
  // Each config that sets the define gets its own heading and its own copy.
  EXPECT_EQ(
      "[\"From //build:first\",\"  FOO\",\"From //build:second\","
      "\"  FOO\"]",
      Entry(blamed, "defines"));
  EXPECT_EQ("[\"From //build:first\",\"  //inc/\"]",
            Entry(blamed, "include_dirs"));
  EXPECT_EQ("[\"From //base:base\",\"  -lm\"]", Entry(blamed, "ldflags"));
  // No one sets this list, so its key is missing even under blame, rather than present with an
  // empty list.
  EXPECT_EQ("absent", Entry(blamed, "asmflags"));
  // Blame does not change this list: it holds plain labels in the order of use, not sorted by
  // name.
  EXPECT_EQ("[\"//build:warnings\",\"//build:first\",\"//build:second\"]",
            Entry(blamed, "configs"));

  // Without blame the headings and the indentation go, but repeated values stay: FOO comes from
  // two configs and is listed twice.
  GenericValue plain = DescribeTarget(base, "", false, false, false);
  EXPECT_EQ("[\"-Wall\",\"-Wextra\"]", Entry(plain, "cflags"));
  EXPECT_EQ("[\"FOO\",\"FOO\"]", Entry(plain, "defines"));
}

// A config whose lists are filled only by its sub-configs still shows them:
// what counts is the resolved values, not the config's own.
TEST_F(TargetDescriptionTest, FlagListsFilledOnlyBySubConfigs) {
  Config* inner = AddConfig("//build/", "inner");
  inner->own_values().asmflags().push_back("-g");
  inner->own_values().cflags_cc().push_back("-fno-rtti");
  inner->own_values().ldflags().push_back("-pie");
  inner->own_values().inputs().push_back(SourceFile("//build/in.txt"));
  inner->own_values().externs().emplace_back("krate", LibFile("libk.rlib"));
  Config* outer = AddConfig("//build/", "outer");
  // `outer` sets no values itself; all it has comes through this sub-config.
  LabelConfigPair sub(inner->label());
  sub.ptr = inner;
  outer->configs().PushBack(sub);
  Config* empty = AddConfig("//build/", "empty");
  // `inner` goes before `outer`, so that its values are ready when the config that includes it is
  // resolved.
  for (Config* config : {inner, outer, empty}) {
    Err err;
    ASSERT_TRUE(config->OnResolved(&err));
  }

  Target* lib = Add("//lib/", "lib", OutputType::StaticLibrary);
  // Comes first on purpose: a config with nothing to give must not leave a "From //build:empty"
  // heading in front of the real one.
  UseConfig(lib, empty);
  UseConfig(lib, outer);
  Resolve(lib);

  // The blamed form names `outer`, the config the target uses, not `inner`, where the value was
  // written. "externs" is a dictionary and takes no headings, so both of its forms are the same.
  struct Case {
    const char* key;
    const char* plain;
    const char* blamed;
  };
  const Case kCases[] = {
      {"asmflags", "[\"-g\"]", "[\"From //build:outer\",\"  -g\"]"},
      {"cflags_cc", "[\"-fno-rtti\"]",
       "[\"From //build:outer\",\"  -fno-rtti\"]"},
      {"ldflags", "[\"-pie\"]", "[\"From //build:outer\",\"  -pie\"]"},
      {"inputs", "[\"//build/in.txt\"]",
       "[\"From //build:outer\",\"  //build/in.txt\"]"},
      {"externs", "{\"krate\":\"libk.rlib\"}", "{\"krate\":\"libk.rlib\"}"},
      {"cflags", "absent", "absent"},
  };
  GenericValue plain = DescribeTarget(lib, "", false, false, false);
  GenericValue blamed = DescribeTarget(lib, "", false, false, true);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.plain, Entry(plain, c.key));
    EXPECT_EQ(c.blamed, Entry(blamed, c.key));
    // Asking for one key must give the same value as the summary does; for "cflags" that means
    // missing in both.
    EXPECT_EQ(c.plain,
              Entry(DescribeTarget(lib, c.key, false, false, false), c.key));
  }
}

TEST_F(TargetDescriptionTest, InputsOfBinariesAndActions) {
  Config* config = AddConfig("//build/", "in");
  config->own_values().inputs().push_back(SourceFile("//build/b.txt"));
  Err err;
  ASSERT_TRUE(config->OnResolved(&err));

  // A source set counts as a binary here: its own inputs and those of its configs are both listed,
  // each run under its heading.
  Target* binary = Add("//a/", "bin", OutputType::SourceSet);
  binary->config_values().inputs().push_back(SourceFile("//a/a.txt"));
  UseConfig(binary, config);
  Resolve(binary);
  EXPECT_EQ(
      "[\"From //a:bin\",\"  //a/a.txt\",\"From //build:in\","
      "\"  //build/b.txt\"]",
      Entry(DescribeTarget(binary, "inputs", false, false, true), "inputs"));

  // An action's inputs are a plain list, blame or not.
  Target* action = Add("//a/", "act", OutputType::Action);
  action->config_values().inputs().push_back(SourceFile("//a/a.txt"));
  action->action_values().outputs = ParseTestList({"//out/Debug/x.out"});
  Resolve(action);
  EXPECT_EQ(
      "[\"//a/a.txt\"]",
      Entry(DescribeTarget(action, "inputs", false, false, true), "inputs"));
}

// Compares literal outputs with patterns. "output_patterns" appears only when an output contains
// placeholders, next to the expanded "outputs".
TEST_F(TargetDescriptionTest, ActionAndCopyOutputs) {
  Target* action = Add("//a/", "act", OutputType::Action);
  action->action_values().script = SourceFile("//a/run.py");
  action->action_values().outputs = ParseTestList({"//out/Debug/x.out"});
  Resolve(action);
  GenericValue dict = DescribeTarget(action, "", false, false, false);
  EXPECT_EQ("\"//a/run.py\"", Entry(dict, "script"));
  // "args" is shown for an action even when empty, while the depfile and the response file
  // contents are left out when unset.
  EXPECT_EQ("[]", Entry(dict, "args"));
  EXPECT_EQ("absent", Entry(dict, "depfile"));
  EXPECT_EQ("absent", Entry(dict, "response_file_contents"));
  EXPECT_EQ("[\"//out/Debug/x.out\"]", Entry(dict, "outputs"));
  EXPECT_EQ("absent", Entry(dict, "output_patterns"));

  // Its one output is a fixed name, with nothing to expand from the source.
  Target* fixed = Add("//c/", "fixed", OutputType::Copy);
  fixed->sources().push_back(SourceFile("//c/in.txt"));
  fixed->action_values().outputs = ParseTestList({"//out/Debug/out.txt"});
  Resolve(fixed);
  dict = DescribeTarget(fixed, "", false, false, false);
  EXPECT_EQ("[\"//out/Debug/out.txt\"]", Entry(dict, "outputs"));
  EXPECT_EQ("absent", Entry(dict, "output_patterns"));
  // The whole description is compared, not one entry: an empty "source_outputs" is left out, and
  // no other key may take its place.
  EXPECT_EQ("{}",
            Json(DescribeTarget(fixed, "source_outputs", false, false, false)));

  // The pattern is expanded once for each source. With {{root_gen_dir}} as //out/Debug/gen and
  // {{source_file_part}} as a.txt, the first output is //out/Debug/gen/a.txt.
  Target* each = Add("//c/", "each", OutputType::Copy);
  each->sources().push_back(SourceFile("//c/a.txt"));
  each->sources().push_back(SourceFile("//c/b.txt"));
  each->action_values().outputs =
      ParseTestList({"{{root_gen_dir}}/{{source_file_part}}"});
  Resolve(each);
  dict = DescribeTarget(each, "", false, false, false);
  EXPECT_EQ("[\"//out/Debug/gen/a.txt\",\"//out/Debug/gen/b.txt\"]",
            Entry(dict, "outputs"));
  EXPECT_EQ("[\"{{root_gen_dir}}/{{source_file_part}}\"]",
            Entry(dict, "output_patterns"));
  // Here the paths are relative to the build directory, so //out/Debug/gen/a.txt becomes
  // gen/a.txt.
  EXPECT_EQ("{\"//c/a.txt\":[\"gen/a.txt\"],\"//c/b.txt\":[\"gen/b.txt\"]}",
            Entry(DescribeTarget(each, "source_outputs", false, false, false),
                  "source_outputs"));
}

TEST_F(TargetDescriptionTest, OutputsThatCannotBeComputedArePrinted) {
  Target* data = Add("//b/", "data", OutputType::BundleData);
  data->sources().push_back(SourceFile("//b/icon.png"));
  Resolve(data);
  Target* bundle = Add("//b/", "bundle", OutputType::CreateBundle);
  // Resolved while it has no rules, so that the rule added next is first met when the description
  // computes the outputs.
  Resolve(bundle);
  // A rule that needs the resources directory, which the bundle lacks.
  bundle->bundle_data().file_rules().push_back(BundleFileRule(
      data, {SourceFile("//b/icon.png")},
      ParseTestPattern("{{bundle_resources_dir}}/{{source_file_part}}")));

  std::string printed;
  // Collects console output in `printed`, so that the error can be checked as text.
  SetConsoleOutputForTesting(ConsoleMode(), &printed);
  GenericValue dict = DescribeTarget(bundle, "", false, false, false);
  // Ends the capture before `printed` goes out of scope; otherwise later output would be sent to a
  // string that no longer exists.
  SetConsoleOutputForTesting(ConsoleMode(), nullptr);
  EXPECT_NE(std::string::npos, printed.find("ERROR")) << printed;
  // The failure costs only this key. The type and the bundle's source files are still described.
  EXPECT_EQ("absent", Entry(dict, "outputs"));
  EXPECT_EQ("\"create_bundle\"", Entry(dict, "type"));
  const GenericValue* sources = nullptr;
  // The path steps into the nested "bundle_data" dictionary. ASSERT is needed because `sources`
  // stays null when nothing is found and is dereferenced next.
  ASSERT_TRUE(dict.FindByPath("bundle_data.source_files", &sources));
  EXPECT_EQ("[\"//b/icon.png\"]", Json(*sources));
}

// A label carries its toolchain only when that is not the described
// target's, in the value and in a gathered list written straight; a list
// the description has not is not written.
TEST_F(TargetDescriptionTest, GatheredListsAsTheDescriptionHasThem) {
  Target* lib = Add("//lib/", "lib", OutputType::StaticLibrary);
  UseConfig(lib, AddConfig("//c/", "same"));
  // Built by hand, because AddConfig() can only make labels in the toolchain of the setup. Only
  // the labels of the two configs matter here, so neither is given values.
  configs_.push_back(std::make_unique<Config>(
      setup_.settings(),
      Label(SourceDir("//c/"), "other", SourceDir("//tc/"), "other"),
      std::set<SourceFile>()));
  UseConfig(lib, configs_.back().get());
  // A group with nothing set has none of the gathered lists, which makes it the negative case for
  // every key below.
  Target* group = Add("//lib/", "group", OutputType::Group);
  Resolve(lib);
  Resolve(group);

  EXPECT_EQ("[\"//c:same\",\"//c:other(//tc:other)\"]",
            Entry(DescribeTarget(lib, "configs", false, false, false),
                  "configs"));
  std::string text;
  EXPECT_TRUE(AppendGatheredListJson(lib, "configs", &text));
  // The pretty form puts spaces inside the brackets and after the comma, unlike the compact text
  // Json() gives for the same list.
  EXPECT_EQ("[ \"//c:same\", \"//c:other(//tc:other)\" ]", text);

  for (const char* key : kGatheredListKeys) {
    SCOPED_TRACE(key);
    std::string none;
    EXPECT_FALSE(AppendGatheredListJson(group, key, &none));
    // The false result alone is not enough: a caller appends to text it has already written, so a
    // missing list must leave no stray characters.
    EXPECT_EQ("", none);
    EXPECT_EQ("absent", Entry(DescribeTargetWithoutGatheredLists(lib), key));
  }
}

TEST_F(TargetDescriptionTest, GatheredConfigListsWriteOtherToolchains) {
  // The same configs as public configs too, one of another toolchain, both
  // in the list the target shares and in the project's entry.
  Config* same = AddConfig("//c/", "same");
  configs_.push_back(std::make_unique<Config>(
      setup_.settings(),
      Label(SourceDir("//c/"), "other", SourceDir("//tc/"), "other"),
      std::set<SourceFile>()));
  Config* other = configs_.back().get();
  Target* lib = Add("//lib/", "lib", OutputType::StaticLibrary);
  // The pairs go only into the public configs. The loop below finds the same two under "configs"
  // as well once the target is resolved.
  for (const Config* config : {same, other}) {
    LabelConfigPair pair(config->label());
    pair.ptr = config;
    lib->public_configs().PushBack(pair);
  }
  Resolve(lib);

  const std::string expected = "[ \"//c:same\", \"//c:other(//tc:other)\" ]";
  for (const char* key : {"configs", "public_configs"}) {
    SCOPED_TRACE(key);
    std::string text;
    EXPECT_TRUE(AppendGatheredListJson(lib, key, &text));
    EXPECT_EQ(expected, text);
    ProjectTargetDescriber describer(lib);
    // The result is dropped. The parts share one builder, so this checks that the text is still
    // right after the summary has used it.
    describer.DescribeWithoutTextKeys();
    std::string project_text;
    // The list fits on one line, so the depth does not show and the text equals the one written
    // without a depth.
    EXPECT_TRUE(describer.AppendText(key, 3, &project_text));
    EXPECT_EQ(expected, project_text);
  }
}

// //app:app depends on //lib:a and //lib:b, both on //base:base, which
// depends on //third:zlib; //lib:b also on the leaf //leaf:leaf, which
// //lib:a reaches too.
class DepsDescriptionTest : public TargetDescriptionTest {
 protected:
  DepsDescriptionTest() {
    // Made from the bottom up, since Add() needs the dependencies to exist already.
    Target* zlib = Add("//third/", "zlib", OutputType::Group);
    Target* base = Add("//base/", "base", OutputType::Group, {zlib});
    Target* leaf = Add("//leaf/", "leaf", OutputType::Group);
    Target* b = Add("//lib/", "b", OutputType::Group, {base, leaf});
    // Names its dependencies in the opposite order to `b`. The trees still show //base:base first
    // under both, so siblings are sorted by label.
    Target* a = Add("//lib/", "a", OutputType::Group, {leaf, base});
    app_ = Add("//app/", "app", OutputType::Group);
    // One public and one data dependency, so that the "deps" tests also cover kinds other than
    // private.
    app_->public_deps().push_back(TestDep(b));
    app_->data_deps().push_back(TestDep(a));
    // Each target comes after those it depends on: zlib before base, base and leaf before a and b,
    // and the app last.
    for (Target* target : {zlib, base, leaf, b, a, app_}) Resolve(target);
  }

  std::string Deps(bool all, bool tree) {
    return Entry(DescribeTarget(app_, "deps", all, tree, false), "deps");
  }

  Target* app_ = nullptr;
};

// The second visit to //base:base ends in "..." and leaves its subtree out. //leaf:leaf is
// repeated without dots, as it has no subtree to leave out.
TEST_F(DepsDescriptionTest, TreeWritesEachSubtreeOnce) {
  EXPECT_EQ(
      "[\"//lib:a\",\"  //base:base\",\"    //third:zlib\",\"  //leaf:leaf\","
      "\"//lib:b\",\"  //base:base...\",\"  //leaf:leaf\"]",
      Deps(false, true));
}

// With `all` nothing is cut short: //third:zlib is written under both //lib:a and //lib:b.
TEST_F(DepsDescriptionTest, TreeWithAllWritesEveryPath) {
  EXPECT_EQ(
      "[\"//lib:a\",\"  //base:base\",\"    //third:zlib\",\"  //leaf:leaf\","
      "\"//lib:b\",\"  //base:base\",\"    //third:zlib\",\"  //leaf:leaf\"]",
      Deps(true, true));
}

// The flat form drops the paths: a target reached in several ways, such as //base:base, is listed
// once. Without `all` only the direct dependencies are listed.
TEST_F(DepsDescriptionTest, FlatListsAreSortedLabels) {
  EXPECT_EQ("[\"//lib:a\",\"//lib:b\"]", Deps(false, false));
  EXPECT_EQ(
      "[\"//base:base\",\"//leaf:leaf\",\"//lib:a\",\"//lib:b\","
      "\"//third:zlib\"]",
      Deps(true, false));
}

TEST_F(DepsDescriptionTest, FlatListsTakeTheCallersListSwitches) {
  Target* test = Add("//lib/", "test", OutputType::Executable);
  test->set_testonly(true);
  Resolve(test);
  // Added after the fixture has resolved the app; the direct list still shows it, as the first row
  // expects.
  app_->private_deps().push_back(TestDep(test));
  struct Case {
    TargetListSwitches switches;
    bool ok;
    std::string deps;
  };
  // A type that matches nothing gives an empty list and is no error, while an unknown type also
  // gives an empty list but reports failure. In the last row //lib:a and //lib:b are kept, and
  // since neither has a defining file they fold into one entry.
  const Case cases[] = {
      {{}, true, "[\"//lib:a\",\"//lib:b\",\"//lib:test\"]"},
      {{.testonly = "true"}, true, "[\"//lib:test\"]"},
      {{.type = "group"}, true, "[\"//lib:a\",\"//lib:b\"]"},
      {{.type = "copy"}, true, "[]"},
      {{.type = "bogus"}, false, "[]"},
      {{.testonly = "false", .as = "buildfile"}, true, "[\"\"]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deps);
    // Starts as true, because the call is only promised to write false, on a bad value.
    bool ok = true;
    EXPECT_EQ(c.deps, Entry(DescribeTarget(app_, "deps", false, false, false,
                                           &ok, c.switches),
                            "deps"));
    EXPECT_EQ(c.ok, ok);
  }
}

TEST_F(TargetDescriptionTest, DependencyInAnotherToolchainShowsIt) {
  Target* tool = Add("//tool/", "gen", OutputType::Group);
  Label other(SourceDir("//tool/"), "gen", SourceDir("//toolchain/"), "host");
  Target* app = Add("//app/", "app", OutputType::Group);
  // The pair carries the other toolchain, while `tool` itself was made in the default one, so the
  // expected name can only come from the label in the pair.
  LabelTargetPair pair(other);
  pair.ptr = tool;
  app->private_deps().push_back(pair);
  Resolve(tool);
  Resolve(app);
  EXPECT_EQ("[\"//tool:gen(//toolchain:host)\"]",
            Entry(DescribeTarget(app, "deps", false, true, false), "deps"));
}

// Each target's own output comes before its data, and the app comes before the library it needs.
// One heading covers a whole run, so //app:app is named once for three files.
TEST_F(TargetDescriptionTest, RuntimeDepsBlameGroupsRunsByTarget) {
  Target* lib = Add("//lib/", "foo", OutputType::SharedLibrary);
  lib->data().push_back("//lib/lib.dat");
  Target* app = Add("//app/", "app", OutputType::Executable, {lib});
  app->data().push_back("//app/a.txt");
  app->data().push_back("//app/b.txt");
  Resolve(lib);
  Resolve(app);
  EXPECT_EQ(
      "[\"From //app:app\",\"  ./app\",\"  ../../app/a.txt\","
      "\"  ../../app/b.txt\",\"From //lib:foo\",\"  ./libfoo.so\","
      "\"  ../../lib/lib.dat\"]",
      Entry(DescribeTarget(app, "runtime_deps", false, false, true),
            "runtime_deps"));
  // Paths are relative to the build directory: //app/a.txt seen from //out/Debug/ is
  // ../../app/a.txt, and a file in the build directory itself starts with "./".
  EXPECT_EQ(
      "[\"./app\",\"../../app/a.txt\",\"../../app/b.txt\",\"./libfoo.so\","
      "\"../../lib/lib.dat\"]",
      Entry(DescribeTarget(app, "runtime_deps", false, false, false),
            "runtime_deps"));
}

// The target's own externs are taken first and then those of its configs. "foo" is set to
// //a/own.rlib, then replaced by //c/cfg.rlib, as the dictionary holds one value per name.
TEST_F(TargetDescriptionTest, LaterExternsWin) {
  Config* config = AddConfig("//build/", "rust");
  config->own_values().externs().emplace_back(
      "foo", LibFile(SourceFile("//c/cfg.rlib")));
  Err err;
  ASSERT_TRUE(config->OnResolved(&err));
  Target* target = Add("//a/", "a", OutputType::Executable);
  target->config_values().externs().emplace_back(
      "foo", LibFile(SourceFile("//a/own.rlib")));
  // Given as a plain name instead of a source file, so it is written unchanged, without a source
  // path.
  target->config_values().externs().emplace_back("bar", LibFile("bar"));
  UseConfig(target, config);
  Resolve(target);
  EXPECT_EQ(
      "{\"bar\":\"bar\",\"foo\":\"//c/cfg.rlib\"}",
      Entry(DescribeTarget(target, "externs", false, false, false), "externs"));
}

}  // namespace
