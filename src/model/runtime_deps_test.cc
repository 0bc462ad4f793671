/*
 * Builds small dependency graphs and checks the exact list that CollectRuntimeDeps produces,
 * including its order and the target credited with each file. A test makes targets with Add or
 * AddAction, fills in their dependencies, and resolves dependencies before the targets that use
 * them; Collect then walks from one target and turns the result into pairs of strings. The build
 * directory is //out/Debug/, so a source path such as //foo/data.txt is listed as
 * ../../foo/data.txt and a file inside the build directory loses that prefix.
 */
#include "model/runtime_deps.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lang/err.h"
#include "model/test_with_scope.h"

namespace {

// (file, label of the target that brought it in) per entry.
using DepList = std::vector<std::pair<std::string, std::string>>;

class RuntimeDepsTest : public testing::Test {
 protected:
  // Returns an unresolved target, so the caller can still add dependencies before Resolve. The
  // pointer stays valid while targets_ grows, since the vector holds unique_ptrs.
  Target* Add(std::string_view dir, std::string_view name, OutputType type,
              std::initializer_list<std::string_view> data = {}) {
    targets_.push_back(setup_.MakeTarget(dir, name, type));
    Target* target = targets_.back().get();
    for (std::string_view entry : data)
      target->data().push_back(std::string(entry));
    return target;
  }

  // An action of `dir` writing "<name>.out" into the build directory.
  Target* AddAction(std::string_view dir, std::string_view name,
                    std::initializer_list<std::string_view> data = {}) {
    Target* action = Add(dir, name, OutputType::Action, data);
    // For the name gen this is //out/Debug/gen.out, listed as gen.out.
    action->action_values().outputs =
        ParseTestList({"//out/Debug/" + std::string(name) + ".out"});
    return action;
  }

  // A failed ASSERT leaves only this helper; the calling test goes on with the target as it is. A
  // null toolchain means the one of setup_.
  void Resolve(Target* target, const Toolchain* toolchain = nullptr) {
    Err err;
    ASSERT_TRUE(
        target->SetToolchain(toolchain ? toolchain : setup_.toolchain(), &err))
        << err.message();
    ASSERT_TRUE(target->OnResolved(&err)) << err.message();
  }

  // Starts as for a root target, not reached as data and with empty records, so one call does not
  // affect the next.
  static DepList Collect(const Target* target) {
    std::vector<RuntimeDep> deps;
    std::map<const Target*, bool> seen;
    std::set<OutputFile> found;
    CollectRuntimeDeps(target, false, &deps, &seen, &found);
    DepList result;
    for (const RuntimeDep& dep : deps) {
      result.emplace_back(dep.file.value(),
                          dep.source->label().GetUserVisibleName(false));
    }
    return result;
  }

  // Declared before targets_, so it is destroyed after the targets made from it.
  TestWithScope setup_;
  std::vector<std::unique_ptr<Target>> targets_;
};

TEST_F(RuntimeDepsTest, ExecutableAloneListsItsOutput) {
  Target* main = Add("//foo/", "main", OutputType::Executable);
  Resolve(main);
  EXPECT_EQ((DepList{{"./main", "//foo:main"}}), Collect(main));
}

TEST_F(RuntimeDepsTest, WalksDataDataDepsAndLinkedDeps) {
  Target* shared =
      Add("//lib/", "shared", OutputType::SharedLibrary, {"//lib/shared.dat"});
  Resolve(shared);
  Target* helper_lib = Add("//lib/", "helper_lib", OutputType::SharedLibrary);
  Resolve(helper_lib);
  Target* plugin = Add("//lib/", "plugin", OutputType::LoadableModule);
  Resolve(plugin);
  Target* static_lib =
      Add("//lib/", "static", OutputType::StaticLibrary, {"//lib/static.dat"});
  Resolve(static_lib);
  // Its data file is there to show that an executable in deps is skipped whole, not just its
  // output.
  Target* other =
      Add("//tools/", "other", OutputType::Executable, {"//tools/other.dat"});
  Resolve(other);
  Target* action = AddAction("//gen/", "action", {"//gen/action.dat"});
  Resolve(action);
  Target* helper =
      Add("//tools/", "helper", OutputType::Executable, {"//tools/helper.dat"});
  helper->private_deps().push_back(TestDep(shared));
  helper->private_deps().push_back(TestDep(helper_lib));
  Resolve(helper);
  Target* copy = Add("//gen/", "copy", OutputType::Copy);
  copy->sources().push_back(SourceFile("//gen/a.txt"));
  // The pattern expands to copied/a.txt for the one source.
  copy->action_values().outputs =
      ParseTestList({"//out/Debug/copied/{{source_file_part}}"});
  Resolve(copy);

  Target* main = Add("//foo/", "main", OutputType::Executable,
                     {"//foo/data.txt", "//foo/dir/"});
  // shared is a dependency of helper as well, and helper is walked first, so the library is listed
  // after helper's own files and main's link to it adds nothing.
  main->public_deps().push_back(TestDep(shared));
  main->private_deps().push_back(TestDep(static_lib));
  main->private_deps().push_back(TestDep(other));
  // Reached only through deps, so action.dat is listed but action.out is not.
  main->private_deps().push_back(TestDep(action));
  main->data_deps().push_back(TestDep(helper));
  main->data_deps().push_back(TestDep(copy));
  main->data_deps().push_back(TestDep(plugin));
  Resolve(main);

  // The main output first; data_deps before linked deps; an executable in
  // deps and an action's outputs reached through deps add nothing; the
  // shared library reached twice is listed once.
  EXPECT_EQ((DepList{
                {"./main", "//foo:main"},
                {"../../foo/data.txt", "//foo:main"},
                {"../../foo/dir/", "//foo:main"},
                {"./helper", "//tools:helper"},
                {"../../tools/helper.dat", "//tools:helper"},
                {"./libshared.so", "//lib:shared"},
                {"../../lib/shared.dat", "//lib:shared"},
                {"./libhelper_lib.so", "//lib:helper_lib"},
                {"copied/a.txt", "//gen:copy"},
                {"./libplugin.so", "//lib:plugin"},
                {"../../lib/static.dat", "//lib:static"},
                {"../../gen/action.dat", "//gen:action"},
            }),
            Collect(main));
}

TEST_F(RuntimeDepsTest, ActionsAndTheirSharedLibraries) {
  Target* build_time = Add("//lib/", "build_time", OutputType::SharedLibrary);
  Resolve(build_time);
  Target* run_time = Add("//lib/", "run_time", OutputType::SharedLibrary);
  Resolve(run_time);
  Target* action = AddAction("//gen/", "gen", {"//gen/gen.dat"});
  // Skipped by FollowsLinkedDep, since the dependent is an action; run_time comes through
  // data_deps, to which that filter is not applied.
  action->private_deps().push_back(TestDep(build_time));
  action->data_deps().push_back(TestDep(run_time));
  Resolve(action);

  // A starting action lists no outputs of its own; a shared library in its
  // deps runs at build time only.
  EXPECT_EQ((DepList{{"../../gen/gen.dat", "//gen:gen"},
                     {"./librun_time.so", "//lib:run_time"}}),
            Collect(action));

  Target* group = Add("//foo/", "group", OutputType::Group);
  // Now the action is reached as data, so gen.out is added, after the action's data and before its
  // data_deps.
  group->data_deps().push_back(TestDep(action));
  Resolve(group);
  EXPECT_EQ((DepList{{"../../gen/gen.dat", "//gen:gen"},
                     {"gen.out", "//gen:gen"},
                     {"./librun_time.so", "//lib:run_time"}}),
            Collect(group));
}

TEST_F(RuntimeDepsTest, RevisitedAsDataAddsOnlyWhatIsNew) {
  Target* action =
      AddAction("//gen/", "act", {"//shared.dat", "//gen/act.dat"});
  Resolve(action);
  Target* middle = Add("//foo/", "middle", OutputType::Group, {"//shared.dat"});
  middle->private_deps().push_back(TestDep(action));
  Resolve(middle);
  Target* top = Add("//foo/", "top", OutputType::Group);
  // middle is walked to its end before the second entry: it lists shared.dat, then its plain visit
  // to act lists act.dat. The visit as data turns act's entry in seen from false to true and goes
  // over the data again; found_files drops the repeats and only act.out is new.
  top->data_deps().push_back(TestDep(middle));
  top->data_deps().push_back(TestDep(action));
  Resolve(top);

  // The action is first reached through middle's deps, then as data: the
  // second visit adds its output. The shared file keeps its first lister.
  EXPECT_EQ((DepList{{"../../shared.dat", "//foo:middle"},
                     {"../../gen/act.dat", "//gen:act"},
                     {"act.out", "//gen:act"}}),
            Collect(top));

  // Reached as data first, a later plain visit changes nothing.
  Target* reverse = Add("//foo/", "reverse", OutputType::Group);
  reverse->data_deps().push_back(TestDep(action));
  // By the time middle is walked, shared.dat is credited to act, and act is marked as visited as
  // data, so nothing is left to add.
  reverse->private_deps().push_back(TestDep(middle));
  Resolve(reverse);
  EXPECT_EQ((DepList{{"../../shared.dat", "//gen:act"},
                     {"../../gen/act.dat", "//gen:act"},
                     {"act.out", "//gen:act"}}),
            Collect(reverse));
}

TEST_F(RuntimeDepsTest, BundleListsItsDirectoryAndNotItsDeps) {
  Target* main = Add("//foo/", "main", OutputType::Executable, {"//foo/m.dat"});
  Resolve(main);
  Target* lib = Add("//lib/", "lib", OutputType::SharedLibrary);
  Resolve(lib);
  Target* extra = Add("//foo/", "extra", OutputType::Group, {"//foo/e.dat"});
  Resolve(extra);

  Target* bundle =
      Add("//baz/", "bar", OutputType::CreateBundle, {"//baz/b.dat"});
  bundle->bundle_data().set_root_dir(SourceDir("//out/Debug/bar.bundle/"));
  // Neither lib nor main, nor main's m.dat, is listed: the walk takes the bundle directory in
  // place of linked dependencies. data_deps are still followed, and come before the directory.
  bundle->private_deps().push_back(TestDep(lib));
  bundle->public_deps().push_back(TestDep(main));
  bundle->data_deps().push_back(TestDep(extra));
  Resolve(bundle);
  EXPECT_EQ((DepList{{"../../baz/b.dat", "//baz:bar"},
                     {"../../foo/e.dat", "//foo:extra"},
                     {"bar.bundle/", "//baz:bar"}}),
            Collect(bundle));

  // Without a root directory there is no bundle directory to list.
  Target* rootless =
      Add("//baz/", "rootless", OutputType::CreateBundle, {"//baz/r.dat"});
  Resolve(rootless);
  EXPECT_EQ((DepList{{"../../baz/r.dat", "//baz:rootless"}}),
            Collect(rootless));

  // A bundle reached through deps is not followed into either.
  Target* app = Add("//foo/", "app", OutputType::Executable);
  // The bundle is visited as a plain dependency here; its data, data_deps and directory are listed
  // just the same, after app's own output.
  app->private_deps().push_back(TestDep(bundle));
  Resolve(app);
  EXPECT_EQ((DepList{{"./app", "//foo:app"},
                     {"../../baz/b.dat", "//baz:bar"},
                     {"../../foo/e.dat", "//foo:extra"},
                     {"bar.bundle/", "//baz:bar"}}),
            Collect(app));
}

}  // namespace
