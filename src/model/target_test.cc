/*
 * Checks what a target takes over from its dependencies when it is resolved (configs, libraries
 * and their settings, hard dependencies, bundle data) and which errors stop it. The tests create
 * targets with Add(), fill in their lists and resolve them from the leaves upward, since a target
 * reads what its dependencies worked out before it. Resolve() expects success, and ResolveError()
 * hands back the error of an expected failure. Fake services, installed for the length of a test,
 * record what resolving reports to the outside, such as traces and unknown inputs. The order of
 * lists is compared throughout, not just their contents.
 */
#include "model/target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lang/err.h"
#include "model/config.h"
#include "model/config_test_util.h"
#include "model/resolution_services.h"
#include "model/resolution_services_test_util.h"
#include "model/test_with_scope.h"

namespace {

// A small graph resolved by hand in dependency order, as the builder would.
class TargetTest : public testing::Test {
 protected:
  // The services are set through a free function rather than on a target, so targets made later by
  // the test reach the fake without being given it.
  TargetTest() { SetResolutionServices(&services_); }
  // The destructor body runs before the members are destroyed, so the pointer to `services_` is
  // withdrawn while the fake and the targets still exist.
  ~TargetTest() override { SetResolutionServices(nullptr); }

  // The fixture keeps ownership. The returned pointer stays valid when later calls make `targets_`
  // grow, because only the owning pointers move, not the targets. The target comes back
  // unresolved, so that the caller can fill in its lists first.
  Target* Add(std::string_view dir, std::string_view name, OutputType type) {
    targets_.push_back(setup_.MakeTarget(dir, name, type));
    return targets_.back().get();
  }

  // Resolves `target` in the fixture's toolchain; errors fail the test.
  void Resolve(Target* target) { ResolveIn(target, setup_.toolchain()); }
  // The toolchain has to be set before OnResolved() is called. A failed ASSERT leaves only this
  // helper, not the test that called it: the test is marked as failed but runs on with a target
  // that is not fully resolved.
  void ResolveIn(Target* target, const Toolchain* toolchain) {
    Err err;
    ASSERT_TRUE(target->SetToolchain(toolchain, &err)) << err.message();
    ASSERT_TRUE(target->OnResolved(&err)) << err.message() << "\n"
                                          << err.help_text();
  }

  // The error of resolving `target`, which must fail.
  Err ResolveError(Target* target) {
    // ASSERT macros can't be used in a function that returns a value, hence EXPECT. Setting the
    // toolchain has to succeed here, so the returned error stems from OnResolved() and not from a
    // missing tool.
    Err err;
    EXPECT_TRUE(target->SetToolchain(setup_.toolchain(), &err));
    EXPECT_FALSE(target->OnResolved(&err));
    EXPECT_TRUE(err.has_error());
    return err;
  }

  // Keeps the order of the set, so comparing the result checks positions as well as membership.
  // Only the name part of a label is taken, so the configs of one test need different names to be
  // told apart.
  static std::vector<std::string> Labels(
      const UniqueVector<LabelConfigPair>& configs) {
    std::vector<std::string> names;
    for (const LabelConfigPair& pair : configs)
      names.push_back(pair.label.name());
    return names;
  }
  static std::vector<std::string> Names(
      const std::vector<const Target*>& targets) {
    std::vector<std::string> names;
    for (const Target* target : targets)
      names.push_back(target->label().name());
    return names;
  }
  // The hard dependencies of `target`, checked to be listed each once and
  // in the order HasRecursiveHardDep() relies on.
  static std::set<const Target*> HardDeps(const Target* target) {
    const std::vector<const Target*>& list = target->recursive_hard_deps();
    // std::less gives a total order over pointers to unrelated objects, which the plain `<`
    // operator does not promise. The list has to be checked with the same ordering it is searched
    // with.
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                               std::less<const Target*>()));
    std::set<const Target*> set(list.begin(), list.end());
    // A sorted list may still hold equal neighbours, and is_sorted() accepts them. The set drops
    // repeats, so a list of three with one target twice would give a set of two and fail here.
    EXPECT_EQ(set.size(), list.size());
    for (const Target* dep : list) EXPECT_TRUE(target->HasRecursiveHardDep(dep));
    return set;
  }

  // The order of these members matters. They are destroyed from last to first, so the targets go
  // while the configs, the toolchain in `setup_` and the services still exist, and `configs_` is
  // built from a `setup_` that is already complete.
  FakeResolutionServices services_;
  TestWithScope setup_;
  TestConfigs configs_{&setup_};
  std::vector<std::unique_ptr<Target>> targets_;
};

TEST_F(TargetTest, Defaults) {
  // The target is never resolved or given a toolchain, so what is read below is the state a target
  // has straight after it is made.
  Target* target = Add("//a/", "a", OutputType::Unknown);
  EXPECT_EQ(OutputType::Unknown, target->output_type());
  EXPECT_TRUE(target->check_includes());
  EXPECT_TRUE(target->all_headers_public());
  EXPECT_FALSE(target->testonly());
  EXPECT_FALSE(target->complete_static_lib());
  EXPECT_EQ(RustCrateType::Auto, target->rust_values().crate_type);
  EXPECT_TRUE(target->source_types_used().empty());
  EXPECT_EQ(nullptr, target->toolchain());
  EXPECT_EQ(target, target->AsTarget());
  EXPECT_EQ(nullptr, target->AsConfig());

  // An extension set to nothing differs from one never set, though output_extension() is empty
  // after such a call. A reader that has to tell them apart needs output_extension_set().
  EXPECT_FALSE(target->output_extension_set());
  target->set_output_extension("");
  EXPECT_TRUE(target->output_extension().empty());
  EXPECT_TRUE(target->output_extension_set());
}

TEST_F(TargetTest, OutputTypeNamesAndGroups) {
  EXPECT_STREQ("unknown", OutputTypeName(OutputType::Unknown));
  EXPECT_STREQ("rust_proc_macro", OutputTypeName(OutputType::RustProcMacro));
  EXPECT_STREQ("action_foreach", OutputTypeName(OutputType::ActionForeach));
  // Numbers that stand for no type, 15 as well as -1, give an empty string and not null:
  // EXPECT_STREQ treats those two as different. The result can therefore be put into a message
  // without a check.
  EXPECT_STREQ("", OutputTypeName(static_cast<OutputType>(15)));
  EXPECT_STREQ("", OutputTypeName(static_cast<OutputType>(-1)));

  // The groups cut across one another, so one can't be derived from another: a source set is
  // binary but not linked, and a generated file is a hard dependency while a group is not.
  EXPECT_TRUE(IsBinaryOutputType(OutputType::SourceSet));
  EXPECT_FALSE(IsLinkedOutputType(OutputType::SourceSet));
  EXPECT_TRUE(IsLinkedOutputType(OutputType::RustLibrary));
  EXPECT_FALSE(IsBinaryOutputType(OutputType::Group));
  EXPECT_TRUE(IsHardDependencyOutputType(OutputType::GeneratedFile));
  EXPECT_FALSE(IsHardDependencyOutputType(OutputType::Group));
  EXPECT_TRUE(IsActionOutputType(OutputType::ActionForeach));
  EXPECT_FALSE(IsActionOutputType(OutputType::Copy));
  EXPECT_TRUE(HasOutputsOfItsOwn(OutputType::Action));
  EXPECT_TRUE(HasOutputsOfItsOwn(OutputType::Executable));
  // A source set compiles to object files and bundle data has an outputs pattern, yet neither
  // counts as having outputs of its own, in contrast to an action or an executable.
  EXPECT_FALSE(HasOutputsOfItsOwn(OutputType::SourceSet));
  EXPECT_FALSE(HasOutputsOfItsOwn(OutputType::BundleData));

  // A static library is final only when complete or with Rust sources.
  Target* lib = Add("//a/", "lib", OutputType::StaticLibrary);
  // Asked without resolving: the answer follows from the type, the flag and the kinds of sources,
  // and changes as soon as one of them is set.
  EXPECT_FALSE(lib->IsFinal());
  lib->set_complete_static_lib(true);
  EXPECT_TRUE(lib->IsFinal());
  Target* rust_lib = Add("//a/", "rust", OutputType::StaticLibrary);
  rust_lib->source_types_used().Set(SourceFileKind::Rust);
  EXPECT_TRUE(rust_lib->IsFinal());
  EXPECT_TRUE(Add("//a/", "exe", OutputType::Executable)->IsFinal());
  EXPECT_FALSE(Add("//a/", "rlib", OutputType::RustLibrary)->IsFinal());
}

TEST_F(TargetTest, SetToolchainNeedsTheFinalTool) {
  // A rust_library without Rust sources has no final tool at all.
  Target* rust = Add("//foo/", "bar", OutputType::RustLibrary);
  Err err;
  EXPECT_FALSE(rust->SetToolchain(setup_.toolchain(), &err));
  // The toolchain is stored even though the call failed, so a target that has a toolchain is not
  // thereby known to have its final tool.
  EXPECT_EQ(setup_.toolchain(), rust->toolchain());
  EXPECT_EQ("This target uses an undefined tool.", err.message());
  EXPECT_EQ(
      "The target //foo:bar\nof type \"rust_library\"\nuses toolchain "
      "//toolchain:default\nwhich doesn't have the tool \"\" defined.\n\n"
      "Alas, I can not continue.",
      err.help_text());
  // The error is optional. With null the failure is told by the return value alone.
  EXPECT_FALSE(rust->SetToolchain(setup_.toolchain(), nullptr));

  // This toolchain is completed like a usable one but has no tools, so the only thing an
  // executable can miss in it is the tool itself.
  Toolchain empty(setup_.settings(), Label(SourceDir("//tc/"), "empty"), {});
  empty.ToolchainSetupComplete();
  Target* exe = Add("//foo/", "exe", OutputType::Executable);
  err = Err();
  EXPECT_FALSE(exe->SetToolchain(&empty, &err));
  EXPECT_NE(std::string::npos,
            err.help_text().find("doesn't have the tool \"link\" defined."));
  // A failed attempt does not tie the target down: it can be given another toolchain afterwards.
  // `err` still holds the error of the call before, so only the return value says anything here.
  EXPECT_TRUE(exe->SetToolchain(setup_.toolchain(), &err));
}

TEST_F(TargetTest, TracesTheResolution) {
  Target* target = Add("//foo/", "bar", OutputType::Group);
  Resolve(target);
  // One resolution leaves exactly one trace, made of the target's label and that of its toolchain,
  // so the same target in two toolchains can be told apart.
  EXPECT_EQ(std::vector<std::string>{"//foo:bar in //toolchain:default"},
            services_.traces);
}

TEST_F(TargetTest, ConfigsPulledInDependencyOrder) {
  LabelConfigPair own = configs_.MakeConfig("own");
  LabelConfigPair own_all = configs_.MakeConfig("own_all");
  LabelConfigPair own_pub = configs_.MakeConfig("own_pub");
  LabelConfigPair a_all = configs_.MakeConfig("a_all");
  LabelConfigPair a_pub = configs_.MakeConfig("a_pub");
  LabelConfigPair b_all = configs_.MakeConfig("b_all");
  LabelConfigPair b_pub = configs_.MakeConfig("b_pub");
  LabelConfigPair c_all = configs_.MakeConfig("c_all");
  LabelConfigPair c_pub = configs_.MakeConfig("c_pub");

  // c is below b, so b passes c's all-dependent config on but not its
  // public one.
  Target* c = Add("//c/", "c", OutputType::StaticLibrary);
  c->all_dependent_configs().PushBack(c_all);
  c->public_configs().PushBack(c_pub);
  Resolve(c);
  Target* b = Add("//b/", "b", OutputType::SourceSet);
  b->all_dependent_configs().PushBack(b_all);
  b->public_configs().PushBack(b_pub);
  // The private link is what stops c_pub: b uses it for itself but does not forward it, while
  // c_all joins b's own all-dependent list and travels on from there.
  b->private_deps().push_back(TestDep(c));
  Resolve(b);
  Target* a = Add("//a/", "a", OutputType::SourceSet);
  a->all_dependent_configs().PushBack(a_all);
  a->public_configs().PushBack(a_pub);
  Resolve(a);
  // Data dependencies give no configs.
  Target* data = Add("//d/", "d", OutputType::SourceSet);
  data->public_configs().PushBack(configs_.MakeConfig("data_pub"));
  Resolve(data);

  Target* target = Add("//t/", "t", OutputType::Executable);
  target->configs().PushBack(own);
  // Listed by the target itself first: kept once, at its first position.
  target->configs().PushBack(b_pub);
  target->all_dependent_configs().PushBack(own_all);
  target->public_configs().PushBack(own_pub);
  target->public_deps().push_back(TestDep(a));
  target->private_deps().push_back(TestDep(b));
  target->data_deps().push_back(TestDep(data));
  Resolve(target);

  // The target's own three lists come first: configs, all-dependent, public. Then follow the
  // all-dependent configs of the dependencies, public ones before private ones, with c_all
  // arriving inside b's list, and last their public configs. b_pub would belong at the end but
  // already stands second, and neither c_pub nor data_pub appears.
  EXPECT_EQ((std::vector<std::string>{"own", "b_pub", "own_all", "own_pub",
                                      "a_all", "b_all", "c_all", "a_pub"}),
            Labels(target->configs()));
  // All-dependent configs go on through private dependencies too: b is private here, yet b_all and
  // c_all are both passed to whoever depends on this target.
  EXPECT_EQ((std::vector<std::string>{"own_all", "a_all", "b_all", "c_all"}),
            Labels(target->all_dependent_configs()));
  // Only public dependencies forward their public configs.
  EXPECT_EQ((std::vector<std::string>{"own_pub", "a_pub"}),
            Labels(target->public_configs()));
}

TEST_F(TargetTest, ResolvedConfigsOfOneTargetAfterAnother) {
  // Two sharing targets: `big` reaches many configs through its dependency,
  // `small` two.
  Target* dep = Add("//dep/", "dep", OutputType::SourceSet);
  // Forty entries make this list far longer than the one of `small`. Two of the names, dep3 and
  // dep7, are used again below to notice anything of the long list turning up in the short one.
  for (int i = 0; i < 40; ++i)
    dep->public_configs().PushBack(
        configs_.MakeConfig("dep" + std::to_string(i)));
  Resolve(dep);
  Target* big = Add("//big/", "big", OutputType::SourceSet);
  big->public_deps().push_back(TestDep(dep));
  Resolve(big);
  // This dependency has no configs, so the two expected for `small` are exactly those it declares
  // itself.
  Target* group = Add("//x/", "x", OutputType::Group);
  Resolve(group);
  Target* small = Add("//small/", "small", OutputType::SourceSet);
  small->configs().PushBack(configs_.MakeConfig("small"));
  small->public_configs().PushBack(configs_.MakeConfig("dep3"));
  small->public_deps().push_back(TestDep(group));
  Resolve(small);

  // Labels() does not fit here: a FlatConfigs list holds pointers to the pairs, not the pairs
  // themselves.
  auto names = [](const Target::FlatConfigs& list) {
    std::vector<std::string> names;
    for (const LabelConfigPair* pair : list)
      names.push_back(pair->label.name());
    return names;
  };
  std::vector<std::string> big_names = names(*big->ResolvedConfigs());
  ASSERT_EQ(40u, big_names.size());

  // Asked in turn without holding the lists, and while holding one: each
  // answer is its own target's list, and a held one stays as it was.
  for (bool hold : {false, true}) {
    // The first pass lets go of this list before `small` is asked, the second keeps it across that
    // call. Storage reused too early would spoil the held list in the second pass, and entries
    // left from the long list would show up in the short one.
    std::shared_ptr<const Target::FlatConfigs> held = big->ResolvedConfigs();
    if (!hold) held.reset();
    std::shared_ptr<const Target::FlatConfigs> list = small->ResolvedConfigs();
    EXPECT_EQ((std::vector<std::string>{"small", "dep3"}), names(*list));
    // dep7 belongs to the list of `big` only. An index kept from that list would find it here at
    // some position, where -1 is the right answer.
    LabelConfigPair probe = configs_.MakeConfig("dep7");
    EXPECT_EQ(-1, list->IndexOf(&probe)) << hold;
    EXPECT_EQ(1, list->IndexOf(&small->configs()[1])) << hold;
    if (held) {
      EXPECT_EQ(big_names, names(*held));
    }
    // Asks `big` once more after `small` has had its turn, so the change from the short list back
    // to the long one is checked as well.
    EXPECT_EQ(big_names, names(*big->ResolvedConfigs()));
  }
}

TEST_F(TargetTest, ConfigsAheadOfPublicConfigsOnlyWhereTheyAreSo) {
  // Each case: what the target's dependencies pass on, and whether its
  // configs are then its declared ones followed by its public ones.
  struct Case {
    const char* name;
    bool private_dep_passes_public;
    bool dep_passes_all_dependent;
    bool expected;
  };
  // In the second case priv_pub reaches the target but is not among the public configs it
  // forwards, so the two lists joined would lack it. In the third, `all` comes in behind own_pub
  // and ahead of pub_pub, and it is an all-dependent config rather than a public one. Only the
  // first case keeps the plain layout.
  const Case kCases[] = {
      {"public deps only pass configs on", false, false, true},
      {"a private dep passes a public config", true, false, false},
      {"an all-dependent config reaches the target", false, true, false},
  };
  auto names = [](const Target::FlatConfigs& list) {
    std::vector<std::string> names;
    for (const LabelConfigPair* pair : list)
      names.push_back(pair->label.name());
    return names;
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // One pair is put into two lists: among the configs the target declares and among the public
    // ones of a target two levels below it. It may come out only once.
    LabelConfigPair shared = configs_.MakeConfig("shared");
    Target* below = Add("//below/", "below", OutputType::SourceSet);
    below->public_configs().PushBack(configs_.MakeConfig("below_pub"));
    // Declared by the target too: its first place is among the declared.
    below->public_configs().PushBack(shared);
    if (c.dep_passes_all_dependent)
      below->all_dependent_configs().PushBack(configs_.MakeConfig("all"));
    Resolve(below);
    Target* pub = Add("//pub/", "pub", OutputType::SourceSet);
    pub->public_configs().PushBack(configs_.MakeConfig("pub_pub"));
    // The link from `pub` to `below` is public, so below_pub travels two levels and still counts
    // as a public config of the target.
    pub->public_deps().push_back(TestDep(below));
    Resolve(pub);
    Target* priv = Add("//priv/", "priv", OutputType::SourceSet);
    // A config that `priv` uses only for itself must not reach the target, so it makes no
    // difference in any of the cases.
    priv->configs().PushBack(configs_.MakeConfig("priv_own"));
    if (c.private_dep_passes_public)
      priv->public_configs().PushBack(configs_.MakeConfig("priv_pub"));
    Resolve(priv);

    Target* target = Add("//t/", "t", OutputType::StaticLibrary);
    target->configs().PushBack(configs_.MakeConfig("own"));
    target->configs().PushBack(shared);
    target->public_configs().PushBack(configs_.MakeConfig("own_pub"));
    target->public_deps().push_back(TestDep(pub));
    target->private_deps().push_back(TestDep(priv));
    Resolve(target);

    // A null result means that the configs are not simply the declared ones followed by the public
    // ones. A caller then has to use the full list from ResolvedConfigs().
    const Target::LabelConfigVector* declared =
        target->ConfigsAheadOfPublicConfigs();
    EXPECT_EQ(c.expected, declared != nullptr);
    if (!declared) continue;
    // Joins the two parts the way a reader of them has to: public configs that are already
    // declared are left out. `shared` therefore stays second and is not repeated after below_pub,
    // where the public list brings it again.
    std::vector<std::string> expected = Labels(*declared);
    for (const LabelConfigPair& pair : target->UnkeptPublicConfigs()) {
      if (declared->IndexOf(pair) < 0) expected.push_back(pair.label.name());
    }
    EXPECT_EQ((std::vector<std::string>{"own", "shared", "own_pub", "pub_pub",
                                        "below_pub"}),
              expected);
    // The joined list has to match the full one entry by entry, so either way of reading the
    // configs gives the same order of flags.
    EXPECT_EQ(expected, names(*target->ResolvedConfigs()));
  }
}

TEST_F(TargetTest, ConfigsCrossToolchainsOnlyWhenPropagated) {
  Toolchain other(setup_.settings(), Label(SourceDir("//tc/"), "other"), {});
  TestWithScope::SetUpToolchain(&other);
  other.ToolchainSetupComplete();
  Toolchain propagating(setup_.settings(), Label(SourceDir("//tc/"), "prop"),
                        {});
  TestWithScope::SetUpToolchain(&propagating);
  // The flag has to be set before the dependents are resolved. It belongs to the toolchain of the
  // dependency: the group below stands in the default toolchain and its own setting plays no part.
  propagating.set_propagates_configs(true);
  propagating.ToolchainSetupComplete();

  Target* lib = Add("//lib/", "lib", OutputType::StaticLibrary);
  lib->public_configs().PushBack(configs_.MakeConfig("lib_pub"));
  lib->all_dependent_configs().PushBack(configs_.MakeConfig("lib_all"));
  // This is set on the library itself and not through a config, so it can cross toolchains even
  // where configs are held back.
  lib->config_values().lib_dirs().push_back(SourceDir("//libdir/"));
  ResolveIn(lib, &other);
  Target* action = Add("//gen/", "gen", OutputType::Action);
  action->action_values().outputs = ParseTestList({"//out/Debug/gen.h"});
  ResolveIn(action, &other);
  Target* prop = Add("//prop/", "prop", OutputType::SourceSet);
  prop->public_configs().PushBack(configs_.MakeConfig("prop_pub"));
  ResolveIn(prop, &propagating);

  Target* group = Add("//g/", "g", OutputType::Group);
  group->public_deps().push_back(TestDep(lib));
  group->public_deps().push_back(TestDep(action));
  group->public_deps().push_back(TestDep(prop));
  Resolve(group);

  // lib_pub and lib_all are both stopped, as the toolchain of `lib` does not propagate configs,
  // and prop_pub gets through because that of `prop` does. A public link from the group is not
  // enough by itself.
  EXPECT_EQ(std::vector<std::string>{"prop_pub"}, Labels(group->configs()));
  EXPECT_EQ(std::vector<std::string>{"prop_pub"},
            Labels(group->public_configs()));
  EXPECT_TRUE(group->all_dependent_configs().empty());
  // Libraries and hard dependencies still cross.
  EXPECT_EQ((std::vector<std::string>{"lib", "prop"}),
            Names(group->inherited_libraries().GetOrdered()));
  // The action stands in a toolchain that passes on no configs, and the group still lists it as a
  // hard dependency.
  EXPECT_EQ(std::set<const Target*>{action}, HardDeps(group));
  ASSERT_EQ(1u, group->all_lib_dirs().size());
  EXPECT_EQ(SourceDir("//libdir/"), group->all_lib_dirs()[0]);
}

TEST_F(TargetTest, LibraryInheritance) {
  using Flagged = std::vector<std::pair<std::string, bool>>;
  // Pairs each library with its public flag in the order of the list, so a wrong flag and a wrong
  // position both fail the comparison.
  auto flagged = [](const Target* target) {
    Flagged result;
    for (const auto& [lib, is_public] :
         target->inherited_libraries().GetOrderedWithFlags())
      result.emplace_back(lib->label().name(), is_public);
    return result;
  };

  // A shared library passes on only the shared libraries it depends on
  // publicly.
  Target* p = Add("//p/", "p", OutputType::SharedLibrary);
  Resolve(p);
  Target* q = Add("//q/", "q", OutputType::SharedLibrary);
  Resolve(q);
  Target* s = Add("//s/", "s", OutputType::SharedLibrary);
  s->public_deps().push_back(TestDep(p));
  s->private_deps().push_back(TestDep(q));
  Resolve(s);
  Target* exe = Add("//e/", "e", OutputType::Executable);
  exe->private_deps().push_back(TestDep(s));
  Resolve(exe);
  // s passes on p but not q, which it uses privately. The flags are those of the whole way from
  // the executable: its link to s is private, so p is private too, although s depends on it
  // publicly.
  EXPECT_EQ((Flagged{{"s", false}, {"p", false}}), flagged(exe));

  // A source set collects the static library below it; a binary gets both.
  Target* st = Add("//st/", "st", OutputType::StaticLibrary);
  Resolve(st);
  Target* ss = Add("//ss/", "ss", OutputType::SourceSet);
  ss->public_deps().push_back(TestDep(st));
  Resolve(ss);
  EXPECT_EQ((Flagged{{"st", true}}), flagged(ss));
  Target* user = Add("//u/", "u", OutputType::SharedLibrary);
  user->public_deps().push_back(TestDep(ss));
  Resolve(user);
  EXPECT_EQ((Flagged{{"ss", true}, {"st", true}}), flagged(user));

  // A complete static library has linked in its source set and plain static
  // library and passes on only what is final.
  Target* complete = Add("//c/", "complete", OutputType::StaticLibrary);
  complete->set_complete_static_lib(true);
  complete->public_deps().push_back(TestDep(ss));
  complete->public_deps().push_back(TestDep(q));
  Resolve(complete);
  EXPECT_EQ((Flagged{{"ss", true}, {"st", true}, {"q", true}}),
            flagged(complete));
  Target* above = Add("//c/", "above", OutputType::Executable);
  above->public_deps().push_back(TestDep(complete));
  Resolve(above);
  // ss and st are gone because their code is already part of the complete library; linking them
  // again would bring the same objects in twice. q is a shared library, so it stays a separate
  // file that the executable has to link.
  EXPECT_EQ((Flagged{{"complete", true}, {"q", true}}), flagged(above));

  // A group passes everything on, the public flags combined.
  Target* group = Add("//g/", "g", OutputType::Group);
  group->public_deps().push_back(TestDep(st));
  group->private_deps().push_back(TestDep(ss));
  Resolve(group);
  Target* linker = Add("//g/", "linker", OutputType::Executable);
  linker->public_deps().push_back(TestDep(group));
  Resolve(linker);
  // st is reached twice, publicly from the group and again through ss, which the group uses
  // privately. The public way wins. ss has only the private one, so its flag stays false.
  EXPECT_EQ((Flagged{{"st", true}, {"ss", false}}), flagged(linker));

  // Data dependencies give no libraries.
  Target* data_user = Add("//d/", "d", OutputType::Executable);
  data_user->data_deps().push_back(TestDep(st));
  Resolve(data_user);
  // The static library is only needed at run time here, so nothing of it may reach the link of the
  // executable.
  EXPECT_TRUE(data_user->inherited_libraries().empty());
}

// Privacy along chains of groups and source sets, where a set that only
// forwards another is skipped over and a set already read privately may be
// reached publicly later.
TEST_F(TargetTest, SharedLibrariesPassedOnThroughGroupsAndSourceSets) {
  // Leaves out everything that is not a shared library, so that groups and source sets on the way
  // do not clutter the result. A plus marks a public entry and a minus a private one.
  auto names = [](const Target* target) {
    std::vector<std::string> result;
    for (const auto& [lib, is_public] :
         target->inherited_libraries().GetOrderedWithFlags()) {
      if (lib->output_type() == OutputType::SharedLibrary)
        result.push_back(lib->label().name() + (is_public ? "+" : "-"));
    }
    return result;
  };

  // t -public-> g -private-> h -public-> l: the private link in the middle
  // keeps l from t's users, even though g only forwards h.
  Target* l = Add("//l/", "l", OutputType::SharedLibrary);
  Resolve(l);
  Target* h = Add("//h/", "h", OutputType::Group);
  h->public_deps().push_back(TestDep(l));
  Resolve(h);
  Target* g = Add("//g/", "g", OutputType::Group);
  g->private_deps().push_back(TestDep(h));
  Resolve(g);
  Target* t = Add("//t/", "t", OutputType::SharedLibrary);
  t->public_deps().push_back(TestDep(g));
  Resolve(t);
  // A way is public only when each link of it is. h passes l on publicly and t takes g publicly,
  // but the link from g to h is private, and that alone makes l private for t.
  EXPECT_EQ((std::vector<std::string>{"l-"}), names(t));
  Target* exe = Add("//e/", "e", OutputType::Executable);
  exe->private_deps().push_back(TestDep(t));
  Resolve(exe);
  // t links l for itself and does not hand it on, so the executable sees t alone.
  EXPECT_EQ((std::vector<std::string>{"t-"}), names(exe));

  // u -public-> p (source set) -private-> g2 -> c -public-> l, and
  // u -public-> q -> c: c's libraries are read privately first, through p,
  // and must turn public when q reaches them.
  Target* c = Add("//c/", "c", OutputType::Group);
  c->public_deps().push_back(TestDep(l));
  Resolve(c);
  Target* g2 = Add("//g2/", "g2", OutputType::Group);
  g2->public_deps().push_back(TestDep(c));
  Resolve(g2);
  Target* p = Add("//p/", "p", OutputType::SourceSet);
  p->private_deps().push_back(TestDep(g2));
  Resolve(p);
  Target* q = Add("//q/", "q", OutputType::Group);
  q->public_deps().push_back(TestDep(c));
  Resolve(q);
  Target* u = Add("//u/", "u", OutputType::SharedLibrary);
  u->public_deps().push_back(TestDep(p));
  u->public_deps().push_back(TestDep(q));
  Resolve(u);
  // The private way through p comes first and the public one through q second. Skipping c as
  // already visited on the second way would leave this at "l-".
  EXPECT_EQ((std::vector<std::string>{"l+"}), names(u));
  Target* user = Add("//e/", "user", OutputType::Executable);
  user->private_deps().push_back(TestDep(u));
  Resolve(user);
  // l is handed on because it ended up public within u. The minus signs belong to the executable,
  // whose own link to u is private and makes everything that comes through it private as well.
  EXPECT_EQ((std::vector<std::string>{"u-", "l-"}), names(user));
}

// A shared library's users get its public shared libraries in the order
// they first entered its set, even when the first entry was private.
TEST_F(TargetTest, PassedOnSharedLibrariesKeepFirstEntryOrder) {
  Target* a = Add("//a/", "a", OutputType::SharedLibrary);
  Resolve(a);
  Target* b = Add("//b/", "b", OutputType::SharedLibrary);
  Resolve(b);
  Target* c = Add("//c/", "c", OutputType::Group);
  c->public_deps().push_back(TestDep(a));
  Resolve(c);
  Target* p = Add("//p/", "p", OutputType::SourceSet);
  p->private_deps().push_back(TestDep(c));
  Resolve(p);
  Target* s = Add("//s/", "s", OutputType::SharedLibrary);
  // Three steps in this order: p brings in `a` privately, b enters publicly, and then c reaches
  // `a` publicly.
  s->public_deps().push_back(TestDep(p));
  s->public_deps().push_back(TestDep(b));
  s->public_deps().push_back(TestDep(c));
  Resolve(s);
  // `a` turns public only after b has been entered, yet stays ahead of it. Appending it at the
  // moment it became public would give b, a.
  EXPECT_EQ((std::vector<const Target*>{a, b}),
            s->passed_on_shared_libraries());

  Target* exe = Add("//e/", "e", OutputType::Executable);
  exe->private_deps().push_back(TestDep(s));
  Resolve(exe);
  // The library itself comes before the ones it passes on, and their order is kept in the users'
  // lists.
  EXPECT_EQ((std::vector<const Target*>{s, a, b}),
            exe->inherited_libraries().GetOrdered());
}

// Library settings that reach a target only through configs: the lists are
// walked for them only when some config carries one, so each kind alone
// must be noticed.
TEST_F(TargetTest, LibrarySettingsOfOneKindAlone) {
  LabelConfigPair only_frameworks =
      configs_.MakeConfig("only_frameworks", [](ConfigValues* values) {
        values->frameworks() = {"Foo.framework"};
      });
  // The executable has no dependencies and no settings of its own, so the config is the only place
  // the framework can come from.
  Target* app = Add("//app/", "app", OutputType::Executable);
  app->configs().PushBack(only_frameworks);
  Resolve(app);
  ASSERT_EQ(1u, app->all_frameworks().size());
  EXPECT_EQ("Foo.framework", app->all_frameworks()[0]);

  // A shared library keeps its own library settings, but its public configs
  // become configs of its users, who then link with them.
  LabelConfigPair libm = configs_.MakeConfig(
      "libm", [](ConfigValues* values) { values->libs() = {LibFile("m")}; });
  Target* shared = Add("//s/", "s", OutputType::SharedLibrary);
  shared->public_configs().PushBack(libm);
  Resolve(shared);
  Target* exe = Add("//e/", "e", OutputType::Executable);
  exe->private_deps().push_back(TestDep(shared));
  Resolve(exe);
  // The shared library's own settings stop at its link, so "m" arrives by the other route: the
  // public config becomes a config of the executable, whose library settings are then read. A
  // private dependency is enough for that.
  ASSERT_EQ(1u, exe->all_libs().size());
  EXPECT_EQ("m", exe->all_libs()[0].value());
}

TEST_F(TargetTest, RustCratesPassOnTheirNativeLibraries) {
  Target* native = Add("//n/", "native", OutputType::StaticLibrary);
  Resolve(native);
  Target* crate = Add("//r/", "crate", OutputType::RustLibrary);
  // Has to be set before resolving: a rust_library without Rust sources has no final tool, and
  // SetToolchain() would fail.
  crate->source_types_used().Set(SourceFileKind::Rust);
  crate->rust_values().crate_name = "crate";
  crate->private_deps().push_back(TestDep(native));
  Resolve(crate);

  Target* exe = Add("//e/", "e", OutputType::Executable);
  exe->source_types_used().Set(SourceFileKind::Rust);
  exe->rust_values().crate_name = "e";
  exe->public_deps().push_back(TestDep(crate));
  Resolve(exe);
  // The crate depends on the native library privately, but a Rust library is not a final target,
  // so its code still waits to be linked. The executable therefore gets both, the crate ahead of
  // what it brings.
  EXPECT_EQ((std::vector<const Target*>{crate, native}),
            exe->rust_transitive_libraries().GetOrdered());
  EXPECT_EQ((std::vector<const Target*>{crate, native}),
            exe->inherited_libraries().GetOrdered());
}

// Many crates side by side: each brings its own native library and all
// share one, which only the eighth passes on publicly. The native libraries
// come in the order the crates first bring them, as public as the most
// public way to them.
TEST_F(TargetTest, ManyRustCratesPassOnTheirNativeLibrariesInOrder) {
  constexpr int kCrates = 300;
  Target* common = Add("//c/", "common", OutputType::StaticLibrary);
  Resolve(common);
  Target* exe = Add("//e/", "e", OutputType::Executable);
  exe->source_types_used().Set(SourceFileKind::Rust);
  exe->rust_values().crate_name = "e";
  using Flagged = std::vector<std::pair<const Target*, bool>>;
  // The flag of a native library follows from two links, both of which must be public: from the
  // executable to the crate, for the first 150 crates, and from the crate to the library, for even
  // numbers. So library 2 is public, 3 is not, and 152 is not either.
  Flagged expected;
  for (int i = 0; i < kCrates; ++i) {
    std::string name = std::to_string(i);
    Target* native = Add("//n/", "n" + name, OutputType::StaticLibrary);
    Resolve(native);
    Target* crate = Add("//r/", "r" + name, OutputType::RustLibrary);
    crate->source_types_used().Set(SourceFileKind::Rust);
    crate->rust_values().crate_name = "r" + name;
    (i % 2 == 0 ? crate->public_deps() : crate->private_deps())
        .push_back(TestDep(native));
    (i == 7 ? crate->public_deps() : crate->private_deps())
        .push_back(TestDep(common));
    Resolve(crate);
    const bool is_public = i < kCrates / 2;
    (is_public ? exe->public_deps() : exe->private_deps())
        .push_back(TestDep(crate));
    expected.emplace_back(crate, is_public);
    expected.emplace_back(native, is_public && i % 2 == 0);
    // `common` comes in with crate 0 and so keeps the third place, although that crate passes it
    // on privately. Crate 7 is among the publicly used ones and passes it on publicly, which
    // raises the flag without moving the entry.
    if (i == 0) expected.emplace_back(common, true);
  }
  Resolve(exe);
  EXPECT_EQ(expected, exe->rust_transitive_libraries().GetOrderedWithFlags());
  EXPECT_EQ(expected, exe->inherited_libraries().GetOrderedWithFlags());
}

TEST_F(TargetTest, LibrarySettingsInOrderOnce) {
  LabelConfigPair first =
      configs_.MakeConfig("first", [](ConfigValues* values) {
        values->lib_dirs() = {SourceDir("//b/"), SourceDir("//c/")};
        values->libs() = {LibFile("m"), LibFile(SourceFile("//x/libx.a"))};
        values->frameworks() = {"Foo.framework"};
      });
  LabelConfigPair second =
      configs_.MakeConfig("second", [](ConfigValues* values) {
        values->lib_dirs() = {SourceDir("//c/"), SourceDir("//a/")};
        values->libs() = {LibFile("z"), LibFile("m")};
        values->framework_dirs() = {SourceDir("//fw/")};
      });

  Target* lib = Add("//lib/", "lib", OutputType::StaticLibrary);
  lib->configs().PushBack(second);
  lib->config_values().lib_dirs() = {SourceDir("//d/")};
  Resolve(lib);
  // An executable keeps its library settings to itself.
  Target* tool = Add("//tool/", "tool", OutputType::Executable);
  // //tool/ must not turn up in the list below: a target that depends on a finished program does
  // not link what went into it.
  tool->config_values().lib_dirs() = {SourceDir("//tool/")};
  Resolve(tool);

  Target* target = Add("//t/", "t", OutputType::SharedLibrary);
  target->config_values().lib_dirs() = {SourceDir("//a/")};
  target->configs().PushBack(first);
  target->private_deps().push_back(TestDep(tool));
  target->private_deps().push_back(TestDep(lib));
  Resolve(target);

  std::vector<SourceDir> lib_dirs(target->all_lib_dirs().begin(),
                                  target->all_lib_dirs().end());
  // The target's own //a/ comes first, then //b/ and //c/ from its config. Of what the static
  // library brings, only //d/ is new: //c/ and //a/ from the config `second` are already there and
  // keep their places.
  EXPECT_EQ((std::vector<SourceDir>{SourceDir("//a/"), SourceDir("//b/"),
                                    SourceDir("//c/"), SourceDir("//d/")}),
            lib_dirs);
  std::vector<std::string> libs;
  for (const LibFile& lib_file : target->all_libs())
    libs.push_back(lib_file.value());
  // The first two stem from the target's own config. The library brings "z" and a second "m",
  // which is dropped. Libraries given by name and by path share one list, so their order among
  // each other is kept too.
  EXPECT_EQ((std::vector<std::string>{"m", "//x/libx.a", "z"}), libs);
  // The framework comes from the target's own config and the framework directory from that of the
  // library below it, so both lists draw on both sources.
  EXPECT_EQ(1u, target->all_frameworks().size());
  EXPECT_EQ(1u, target->all_framework_dirs().size());
}

TEST_F(TargetTest, HardDependencies) {
  Target* action = Add("//a/", "action", OutputType::Action);
  action->action_values().outputs = ParseTestList({"//out/Debug/a.h"});
  Resolve(action);

  // A group is not binary, so it passes the action on.
  Target* group = Add("//g/", "group", OutputType::Group);
  group->public_deps().push_back(TestDep(action));
  Resolve(group);
  EXPECT_EQ(std::set<const Target*>{action}, HardDeps(group));
  Target* exe = Add("//e/", "exe", OutputType::Executable);
  exe->private_deps().push_back(TestDep(group));
  Resolve(exe);
  EXPECT_EQ(std::set<const Target*>{action}, HardDeps(exe));

  // A library exposing no headers keeps its hard dependencies.
  Target* hidden = Add("//h/", "hidden", OutputType::StaticLibrary);
  hidden->set_all_headers_public(false);
  hidden->public_deps().push_back(TestDep(action));
  Resolve(hidden);
  EXPECT_EQ(std::set<const Target*>{action}, HardDeps(hidden));
  Target* above_hidden = Add("//h/", "above", OutputType::Executable);
  above_hidden->public_deps().push_back(TestDep(hidden));
  Resolve(above_hidden);
  // Two levels up the action is no longer waited for, because `hidden` offers no headers that
  // might include its output. The libraries in HardDependenciesMergedOnce keep their headers
  // public and do pass such dependencies on.
  EXPECT_TRUE(above_hidden->recursive_hard_deps().empty());

  // An action takes its dependencies themselves, not what is below them.
  Target* copy = Add("//c/", "copy", OutputType::Copy);
  copy->sources().push_back(SourceFile("//c/in.txt"));
  copy->action_values().outputs =
      ParseTestList({"{{source_gen_dir}}/{{source_file_part}}"});
  copy->public_deps().push_back(TestDep(group));
  Resolve(copy);
  // The group is listed although its type is not one of the hard ones: a copy step lists its
  // direct dependencies whatever they are. The action behind the group is not taken along.
  EXPECT_EQ(std::set<const Target*>{group}, HardDeps(copy));
  EXPECT_FALSE(copy->HasRecursiveHardDep(action));
}

TEST_F(TargetTest, HardDependenciesMergedOnce) {
  // Many libraries, each with its own action and all sharing one more:
  // what reaches the top comes from many lists that overlap.
  Target* shared = Add("//s/", "shared_gen", OutputType::Action);
  shared->action_values().outputs = ParseTestList({"//out/Debug/s.h"});
  Resolve(shared);
  std::set<const Target*> expected = {shared};
  Target* top = Add("//t/", "top", OutputType::Group);
  Target* below = nullptr;
  for (int i = 0; i < 40; ++i) {
    std::string dir = "//l" + std::to_string(i) + "/";
    Target* gen = Add(dir, "gen", OutputType::Action);
    gen->action_values().outputs =
        ParseTestList({"//out/Debug/l" + std::to_string(i) + ".h"});
    Resolve(gen);
    expected.insert(gen);
    Target* lib = Add(dir, "lib", OutputType::StaticLibrary);
    lib->private_deps().push_back(TestDep(gen));
    lib->private_deps().push_back(TestDep(shared));
    // Chains each library to the one before, so their lists grow: the first holds its own action
    // and the shared one, the last holds all 41. The top target then has to merge forty lists of
    // which each contains the one before.
    if (below) lib->public_deps().push_back(TestDep(below));
    Resolve(lib);
    below = lib;
    top->public_deps().push_back(TestDep(lib));
  }
  // The same action directly as well as through the libraries.
  top->private_deps().push_back(TestDep(shared));
  Resolve(top);
  EXPECT_EQ(expected, HardDeps(top));
  // `below` is by now the last library of the chain. It reaches every action through the others,
  // so its list equals that of the top target.
  EXPECT_EQ(expected, HardDeps(below));
}

TEST_F(TargetTest, HardDependenciesOfOverlappingLists) {
  // Actions numbered in address order, so that the lists below interleave,
  // nest and repeat one another as written.
  constexpr int kActions = 24;
  std::vector<Target*> actions;
  for (int i = 0; i < kActions; ++i) {
    std::string dir = "//a" + std::to_string(i) + "/";
    Target* action = Add(dir, "gen", OutputType::Action);
    action->action_values().outputs =
        ParseTestList({"//out/Debug/a" + std::to_string(i) + ".h"});
    Resolve(action);
    actions.push_back(action);
  }
  // Allocation need not hand out rising addresses, so the numbering is made here, after all
  // actions exist. Only then does 0 in the table mean the lowest address and 23 the highest.
  std::sort(actions.begin(), actions.end(), std::less<const Target*>());

  struct Case {
    const char* what;
    // The actions of each library the top target depends on.
    std::vector<std::vector<int>> libs;
    // Actions the top target depends on itself.
    std::vector<int> direct;
  };
  // Each row is one way for sorted lists to meet. In "largest lacks the last", 9 is in both lists
  // and 10 follows after the end of the longer one; in "largest lacks the first", 0 comes before
  // its start. In "nested in the largest" the longest list is already the result, and "same list
  // thrice" must not grow at all.
  const Case kCases[] = {
      {"interleaved", {{0, 2, 4, 6}, {1, 3, 5, 7}}, {}},
      {"nested in the largest", {{1, 3}, {0, 1, 2, 3, 4, 5}, {2, 4, 5}}, {}},
      {"same list thrice", {{5, 9}, {5, 9}, {5, 9}}, {}},
      {"overlapping in one", {{0, 3, 6}, {1, 3, 7}, {2, 3, 8}, {0, 9}}, {}},
      {"apart", {{10, 11}, {0, 1}, {22, 23}}, {}},
      {"two overlapping", {{1, 2, 3}, {3, 4}}, {}},
      {"largest lacks the last", {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 10}}, {}},
      {"largest lacks the first", {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 2}}, {}},
      {"far apart in a long list",
       {{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
         12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22},
        {1, 17, 22},
        {0, 22},
        {16, 23}},
       {}},
      {"long list holds the others",
       {{3, 19, 21},
        {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
         12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
        {0, 23}},
       {11}},
      {"own actions between", {{0, 7}, {3, 4}}, {7, 2, 12}},
      {"many adding their own",
       {{23},
        {0},
        {22, 1},
        {2},
        {21},
        {3, 20},
        {4},
        {19},
        {5, 18},
        {6},
        {17, 7},
        {8, 16},
        {9, 15, 10},
        {0, 23},
        {10, 11, 12, 13, 14}},
       {13, 6}},
      {"many nested",
       {{4},
        {4, 5},
        {3, 4, 5},
        {3, 4, 5, 6},
        {2, 3, 4, 5, 6},
        {2, 3, 4, 5, 6, 7},
        {1, 2, 3, 4, 5, 6, 7},
        {1, 2, 3, 4, 5, 6, 7, 8},
        {0, 1, 2, 3, 4, 5, 6, 7, 8}},
       {}},
      {"own actions only", {}, {6, 1}},
      {"one list and a library with none", {{3, 8}, {}}, {}},
  };
  // Gives each case a directory of its own, so the repeated names "top" and "lib0" make different
  // labels.
  int serial = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string dir = "//c" + std::to_string(serial++) + "/";
    Target* top = Add(dir, "top", OutputType::Group);
    std::set<const Target*> expected;
    for (size_t i = 0; i < c.libs.size(); ++i) {
      Target* lib =
          Add(dir, "lib" + std::to_string(i), OutputType::StaticLibrary);
      // An empty row gives a library without hard dependencies, as in the last case. It must
      // neither add anything nor cut the merging short.
      for (int action : c.libs[i]) {
        lib->private_deps().push_back(TestDep(actions[action]));
        expected.insert(actions[action]);
      }
      Resolve(lib);
      top->public_deps().push_back(TestDep(lib));
    }
    // These come from the top target itself and are written out of order, such as 7, 2, 12. They
    // have to be sorted in among the merged lists and dropped where a library already brought
    // them, like the 7.
    for (int action : c.direct) {
      top->private_deps().push_back(TestDep(actions[action]));
      expected.insert(actions[action]);
    }
    Resolve(top);
    // The set iterates in the order of std::less on pointers, the same order the list has to have.
    // Comparing the two as vectors therefore checks order, repeats and gaps at once.
    EXPECT_EQ(std::vector<const Target*>(expected.begin(), expected.end()),
              top->recursive_hard_deps());
    // Asks for all 24 actions, including those that are absent, so a lookup that finds too much
    // fails just like one that misses an entry.
    for (const Target* action : actions)
      EXPECT_EQ(expected.count(action) == 1, top->HasRecursiveHardDep(action));
  }
}

TEST_F(TargetTest, BundleDependencies) {
  Toolchain other(setup_.settings(), Label(SourceDir("//tc/"), "other"), {});
  TestWithScope::SetUpToolchain(&other);
  // The other toolchain even propagates configs, so when `elsewhere` is missing from the result
  // below, it is because of the different toolchain alone and not for want of this flag.
  other.set_propagates_configs(true);
  other.ToolchainSetupComplete();

  // Leaves resolving to the caller, because one of the targets made here goes into another
  // toolchain.
  auto add_bundle_data = [this](std::string_view name) {
    Target* data = Add("//b/", name, OutputType::BundleData);
    data->sources().push_back(SourceFile("//b/" + std::string(name) + ".png"));
    data->action_values().outputs =
        ParseTestList({"{{bundle_resources_dir}}/{{source_file_part}}"});
    return data;
  };
  Target* kept = add_bundle_data("kept");
  Resolve(kept);
  Target* filtered = add_bundle_data("filtered");
  Resolve(filtered);
  Target* below = add_bundle_data("below");
  Resolve(below);
  Target* below_filtered = add_bundle_data("below_filtered");
  Resolve(below_filtered);
  Target* elsewhere = add_bundle_data("elsewhere");
  ResolveIn(elsewhere, &other);

  Target* set = Add("//s/", "set", OutputType::SourceSet);
  set->public_deps().push_back(TestDep(below));
  set->public_deps().push_back(TestDep(below_filtered));
  Resolve(set);
  EXPECT_EQ((std::vector<const Target*>{below, below_filtered}),
            set->bundle_data().bundle_deps().vector());

  Target* group = Add("//g/", "g", OutputType::Group);
  // The filter names what is to be left out. One pattern hits a direct dependency and the other a
  // target that arrives inside the list of the source set, so both ways in are filtered.
  group->bundle_data().bundle_deps_filter().push_back(LabelPattern(
      LabelPatternType::Match, SourceDir("//b/"), "filtered", Label()));
  group->bundle_data().bundle_deps_filter().push_back(LabelPattern(
      LabelPatternType::Match, SourceDir("//b/"), "below_filtered", Label()));
  group->public_deps().push_back(TestDep(kept));
  group->public_deps().push_back(TestDep(filtered));
  group->private_deps().push_back(TestDep(set));
  group->private_deps().push_back(TestDep(elsewhere));
  // A second mention of a target that is already a public dependency, which must not make it
  // appear twice.
  group->private_deps().push_back(TestDep(kept));
  Resolve(group);
  // `kept` comes from the public dependencies, where `filtered` is dropped. The source set then
  // adds `below` but not below_filtered, `elsewhere` is left out for its toolchain, and the second
  // `kept` changes nothing.
  EXPECT_EQ((std::vector<const Target*>{kept, below}),
            group->bundle_data().bundle_deps().vector());
}

TEST_F(TargetTest, PrecompiledHeaders) {
  struct Setting {
    const char* header;
    const char* source;
  };
  struct Case {
    Setting own;
    Setting first;
    Setting second;
    bool ok;
    Setting result;
  };
  // The fields of a row are the target's own setting, those of its two configs in order, whether
  // resolving succeeds, and the setting that is then in force. Header and source are compared as a
  // pair, so the last row conflicts although both name the same source.
  const Case kCases[] = {
      // Two configs agreeing do not conflict.
      {{"", ""},
       {"pch.h", "//p/pch.cc"},
       {"pch.h", "//p/pch.cc"},
       true,
       {"pch.h", "//p/pch.cc"}},
      // Configs without a setting are skipped.
      {{"", ""},
       {"", ""},
       {"pch.h", "//p/pch.cc"},
       true,
       {"pch.h", "//p/pch.cc"}},
      {{"own.h", "//p/own.cc"},
       {"", ""},
       {"", ""},
       true,
       {"own.h", "//p/own.cc"}},
      // A config setting only a different source conflicts.
      {{"", ""}, {"pch.h", "//p/pch.cc"}, {"", "//p/other.cc"}, false, {}},
      {{"own.h", "//p/own.cc"}, {"pch.h", "//p/own.cc"}, {"", ""}, false, {}},
  };
  auto file = [](const char* path) {
    return *path ? SourceFile(path) : SourceFile();
  };
  int index = 0;
  for (const Case& c : kCases) {
    std::string n = std::to_string(index++);
    // Turns a setting into a function that writes it, which serves both for the target's own
    // values and as the callback of a config. The setting is copied into the returned function,
    // since the parameter is only a reference; `file` is captured by reference and outlives every
    // use.
    auto set = [&file](const Setting& setting) {
      return [setting, &file](ConfigValues* values) {
        values->set_precompiled_header(setting.header);
        values->set_precompiled_source(file(setting.source));
      };
    };
    Target* target = Add("//t/", "t" + n, OutputType::SourceSet);
    set(c.own)(&target->config_values());
    target->configs().PushBack(configs_.MakeConfig("first" + n, set(c.first)));
    target->configs().PushBack(
        configs_.MakeConfig("second" + n, set(c.second)));
    Err err;
    // Resolve() and ResolveError() each expect one outcome, while the table holds both, so the two
    // steps are made by hand.
    ASSERT_TRUE(target->SetToolchain(setup_.toolchain(), &err));
    EXPECT_EQ(c.ok, target->OnResolved(&err)) << n;
    if (c.ok) {
      // After success the setting found in the configs stands in the target's own values, so later
      // readers need not go through the configs again.
      EXPECT_EQ(c.result.header, target->config_values().precompiled_header())
          << n;
      EXPECT_EQ(file(c.result.source),
                target->config_values().precompiled_source())
          << n;
    } else {
      EXPECT_EQ("Precompiled header setting conflict.", err.message()) << n;
    }
  }

  Target* target = Add("//t/", "conflict", OutputType::SourceSet);
  target->configs().PushBack(configs_.MakeConfig("a", [](ConfigValues* values) {
    values->set_precompiled_header("a.h");
    values->set_precompiled_source(SourceFile("//p/a.cc"));
  }));
  target->configs().PushBack(configs_.MakeConfig("b", [](ConfigValues* values) {
    values->set_precompiled_header("b.h");
  }));
  // The error names where each of the two settings comes from, the one met first on top. Config b
  // gives no source, so the text ends right after that word.
  Err err = ResolveError(target);
  EXPECT_EQ(
      "The target //t:conflict\nhas conflicting precompiled header "
      "settings.\n\nFrom //cfg:a\n  header: a.h\n  source: //p/a.cc\n\n"
      "From //cfg:b\n  header: b.h\n  source: ",
      err.help_text());
}

TEST_F(TargetTest, VisibilityNamesTheFirstHiddenDependency) {
  Target* visible = Add("//v/", "visible", OutputType::Group);
  Resolve(visible);
  Target* hidden_private = Add("//h/", "private", OutputType::Group);
  // A default Visibility admits nobody, which the message below prints as an empty list.
  hidden_private->visibility() = Visibility();
  // A hidden target resolves without an error. Visibility is checked from the side of the target
  // that depends on it, so the failure comes only with `target` below.
  Resolve(hidden_private);
  Target* hidden_data = Add("//h/", "data", OutputType::Group);
  hidden_data->visibility() = Visibility();
  Resolve(hidden_data);

  Target* target = Add("//t/", "t", OutputType::Group);
  target->data_deps().push_back(TestDep(hidden_data));
  target->private_deps().push_back(TestDep(hidden_private));
  target->public_deps().push_back(TestDep(visible));
  Err err = ResolveError(target);
  EXPECT_EQ("Dependency not allowed.", err.message());
  // The data dependency was added first, but public dependencies are checked first, then private,
  // then data. `visible` passes, so the private one is the first offender and the hidden data
  // dependency goes unmentioned.
  EXPECT_EQ(
      "The item //t:t\ncan not depend on //h:private\nbecause it is not in "
      "//h:private's visibility list: [] (no visibility)\n",
      err.help_text());

  Target* data_only = Add("//t/", "data_only", OutputType::Group);
  // On its own the data dependency is reported, which shows that above it was merely behind
  // another one and not exempt.
  data_only->data_deps().push_back(TestDep(hidden_data));
  EXPECT_NE(std::string::npos,
            ResolveError(data_only).help_text().find("on //h:data\n"));
}

// In long lists of dependencies too, the message names the first offender
// in the order public, private, data dependencies, wherever the others are.
TEST_F(TargetTest, ChecksNameTheFirstOffenderOfLongLists) {
  // The values serve as numbers too: they index `prefixes` and set the order in which the lists
  // are filled, so both have to follow the order written here.
  enum Kind { kPublic, kPrivate, kData };
  struct Spot {
    Kind kind;
    int index;
  };
  // The offenders are noted in no special order. In "two in one list" 25 is written before 9, and
  // 9 must still be the one named, since the position in the dependency list decides.
  struct Case {
    const char* name;
    std::vector<Spot> offenders;
    const char* first;
  } cases[] = {
      {"last public one", {{kPublic, 29}, {kPrivate, 0}}, "//p29:d"},
      {"private before data", {{kData, 0}, {kPrivate, 17}}, "//v17:d"},
      {"two in one list", {{kPrivate, 25}, {kPrivate, 9}}, "//v9:d"},
      {"data alone", {{kData, 28}}, "//d28:d"},
      {"first of all", {{kPublic, 0}, {kPublic, 1}}, "//p0:d"},
  };
  const char* const prefixes[] = {"//p", "//v", "//d"};
  // Runs the cases for both checks. A pass plants only one sort of offence, so the error can't
  // come from the other check.
  for (bool testonly : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (testonly ? " (testonly)" : ""));
      Target* target = Add("//t/", c.name, OutputType::Group);
      for (int kind = kPublic; kind <= kData; ++kind) {
        // Ninety dependencies per case, thirty of each kind, nearly all of them harmless. The
        // error has to name the right one whether it stands at the very start, like p0, or close
        // to the end, like d28.
        for (int i = 0; i < 30; ++i) {
          std::string dir = prefixes[kind] + std::to_string(i) + "/";
          Target* dep = Add(dir, "d", OutputType::Group);
          bool offends = false;
          for (const Spot& spot : c.offenders)
            offends = offends || (spot.kind == kind && spot.index == i);
          // The marks are put on the dependency, while the target above stays visible to all and
          // not testonly, so the conflict arises between the two.
          if (offends && testonly) dep->set_testonly(true);
          if (offends && !testonly) dep->visibility() = Visibility();
          Resolve(dep);
          LabelTargetVector& list = kind == kPublic    ? target->public_deps()
                                    : kind == kPrivate ? target->private_deps()
                                                       : target->data_deps();
          list.push_back(TestDep(dep));
        }
      }
      Err err = ResolveError(target);
      EXPECT_EQ(testonly ? "Test-only dependency not allowed."
                         : "Dependency not allowed.",
                err.message());
      std::string first = c.first;
      // The two messages place the label differently: on a line of its own when it is testonly,
      // after "on" at the end of a line when it is hidden. Matching these surroundings makes sure
      // it is named as the dependency and not mentioned elsewhere.
      EXPECT_NE(std::string::npos,
                err.help_text().find(testonly ? "\n" + first + "\n"
                                              : "on " + first + "\n"))
          << err.help_text();
    }
  }
}

TEST_F(TargetTest, Testonly) {
  Target* test_lib = Add("//t/", "test_lib", OutputType::SourceSet);
  test_lib->set_testonly(true);
  Resolve(test_lib);

  Target* test = Add("//t/", "test", OutputType::Executable);
  test->set_testonly(true);
  // A testonly target may use another one, so this pair has to resolve without an error.
  test->private_deps().push_back(TestDep(test_lib));
  Resolve(test);

  // Also through a data dependency.
  Target* product = Add("//p/", "product", OutputType::Executable);
  product->data_deps().push_back(TestDep(test_lib));
  Err err = ResolveError(product);
  EXPECT_EQ("Test-only dependency not allowed.", err.message());
  EXPECT_EQ(
      "//p:product\nwhich is NOT marked testonly can't depend on\n"
      "//t:test_lib\nwhich is marked testonly. Only targets with "
      "\"testonly = true\"\ncan depend on other test-only targets.\n\n"
      "Either mark it test-only or don't do this dependency.",
      err.help_text());
}

TEST_F(TargetTest, AssertNoDeps) {
  // Covers the targets directly in //bad/ whatever their names are, and is printed as //bad:* in
  // the message.
  LabelPattern forbidden(LabelPatternType::Directory, SourceDir("//bad/"), "",
                         Label());

  Target* bad = Add("//bad/", "bad", OutputType::StaticLibrary);
  Resolve(bad);
  Target* tool = Add("//bad/", "tool", OutputType::Executable);
  Resolve(tool);
  Target* behind_tool = Add("//ok/", "runner", OutputType::Group);
  // The forbidden directory is entered here only by way of an executable, so this branch must not
  // count as a match for anyone above it.
  behind_tool->data_deps().push_back(TestDep(tool));
  Resolve(behind_tool);
  Target* middle = Add("//mid/", "mid", OutputType::SourceSet);
  middle->private_deps().push_back(TestDep(bad));
  Resolve(middle);

  // Neither the target itself nor an executable is tested, and the search
  // does not go through executables.
  Target* self = Add("//bad/", "self", OutputType::Group);
  self->assert_no_deps().push_back(forbidden);
  self->data_deps().push_back(TestDep(behind_tool));
  // Succeeds although two targets in reach match the pattern: `self` lies in //bad/, and so does
  // the tool behind its data dependency.
  Resolve(self);

  Target* target = Add("//t/", "t", OutputType::Group);
  target->assert_no_deps().push_back(forbidden);
  target->public_deps().push_back(TestDep(behind_tool));
  target->private_deps().push_back(TestDep(middle));
  Err err = ResolveError(target);
  EXPECT_EQ("assert_no_deps failed.", err.message());
  // The public branch through //ok:runner is searched first and gives nothing. The path then runs
  // from the target over `middle` to the match, although the link from `middle` to `bad` is
  // private: the search pays no heed to privacy.
  EXPECT_EQ(
      "//t:t has an assert_no_deps entry:\n  //bad:*\nwhich fails for the "
      "dependency path:\n  //t:t ->\n  //mid:mid ->\n  //bad:bad",
      err.help_text());
}

TEST_F(TargetTest, AssertNoDepsNamesThePathOfTheFirstMatchInWalkOrder) {
  LabelPattern forbidden(LabelPatternType::Directory, SourceDir("//bad/"), "",
                         Label());

  Target* near = Add("//bad/", "near", OutputType::Group);
  Resolve(near);
  Target* deep = Add("//bad/", "deep", OutputType::Group);
  Resolve(deep);
  Target* leaf = Add("//ok/", "leaf", OutputType::Group);
  Resolve(leaf);
  Target* clean = Add("//ok/", "clean", OutputType::Group);
  clean->public_deps().push_back(TestDep(leaf));
  Resolve(clean);
  Target* p2 = Add("//p/", "p2", OutputType::Group);
  // Data dependencies are followed as well, and the reported path ends with this one.
  p2->data_deps().push_back(TestDep(deep));
  Resolve(p2);
  Target* p1 = Add("//p/", "p1", OutputType::Group);
  p1->private_deps().push_back(TestDep(clean));
  // p2 is listed after `clean`, so the search first goes two levels down to `leaf` and back. What
  // it entered there has to be taken off the path again before p2 is added.
  p1->private_deps().push_back(TestDep(p2));
  Resolve(p1);

  // Public dependencies are searched before private ones, each all the way
  // down, so the deeper match is the one reported; the branch searched
  // before it without a match is not part of the path.
  Target* target = Add("//t/", "t", OutputType::Group);
  target->assert_no_deps().push_back(forbidden);
  target->public_deps().push_back(TestDep(p1));
  target->private_deps().push_back(TestDep(near));
  Err err = ResolveError(target);
  // The match `near` lies only one step away and is still not named, because the private
  // dependencies have their turn only after everything below the public ones has been searched.
  EXPECT_EQ(
      "//t:t has an assert_no_deps entry:\n  //bad:*\nwhich fails for the "
      "dependency path:\n  //t:t ->\n  //p:p1 ->\n  //p:p2 ->\n  //bad:deep",
      err.help_text());
}

TEST_F(TargetTest, GeneratedInputsSearchDataDepsOnlyAtTheFirstLevel) {
  auto add_action = [this](std::string_view name, std::string output) {
    Target* action = Add("//gen/", name, OutputType::Action);
    action->action_values().outputs = ParseTestList({output});
    // Being in this set does not make a file a known input: far.h is entered here like the others
    // and is still reported at the end.
    services_.generated.insert(SourceFile(output));
    Resolve(action);
    return action;
  };
  Target* deep_gen = add_action("deep", "//out/Debug/deep.h");
  Target* near_gen = add_action("near", "//out/Debug/near.h");
  Target* far_gen = add_action("far", "//out/Debug/far.h");

  // Public dependencies are followed at every level.
  Target* b = Add("//c/", "b", OutputType::Group);
  b->public_deps().push_back(TestDep(deep_gen));
  Resolve(b);
  Target* a = Add("//c/", "a", OutputType::Group);
  a->public_deps().push_back(TestDep(b));
  Resolve(a);
  Target* holder = Add("//c/", "holder", OutputType::Group);
  holder->data_deps().push_back(TestDep(far_gen));
  Resolve(holder);

  Target* target = Add("//t/", "t", OutputType::SourceSet);
  target->sources() = {
      SourceFile("//out/Debug/deep.h"),
      SourceFile("//out/Debug/near.h"),
      SourceFile("//out/Debug/far.h"),
  };
  target->private_deps().push_back(TestDep(a));
  target->public_deps().push_back(TestDep(holder));
  target->data_deps().push_back(TestDep(near_gen));
  Resolve(target);

  std::vector<std::string> unknown;
  for (const auto& [file, owner] : services_.unknown_inputs)
    unknown.push_back(file.value());
  // deep.h is found through a chain of public links that starts at the private dependency `a`.
  // near.h comes from a direct data dependency. far.h would need the data dependency of `holder`,
  // one level further down, where only public ones are followed, so it stays unknown.
  EXPECT_EQ(std::vector<std::string>{"//out/Debug/far.h"}, unknown);
}

TEST_F(TargetTest, GeneratedInputs) {
  // Declared outputs of a dependency's public dependency count.
  Target* gen = Add("//gen/", "gen", OutputType::Action);
  gen->action_values().outputs = ParseTestList({"//out/Debug/gen/a.h"});
  Resolve(gen);
  Target* exporter = Add("//ex/", "exporter", OutputType::Group);
  exporter->public_deps().push_back(TestDep(gen));
  Resolve(exporter);
  // Below the first level a private dependency is not searched.
  Target* hidden_gen = Add("//gen/", "hidden", OutputType::Action);
  hidden_gen->action_values().outputs =
      ParseTestList({"//out/Debug/gen/private.h"});
  Resolve(hidden_gen);
  Target* hider = Add("//hi/", "hider", OutputType::Group);
  hider->private_deps().push_back(TestDep(hidden_gen));
  Resolve(hider);

  // Object files of a dependency's sources, in its directory and others,
  // found by the second pass; a header has none.
  Target* objects = Add("//obj/", "objects", OutputType::SourceSet);
  for (const char* source :
       {"//obj/x.cc", "//obj/h.h", "//other/z.c", "//obj/sub/y.cc"}) {
    objects->sources().push_back(SourceFile(source));
    // The list of sources and the set of kinds are separate, and adding a file to one does not
    // update the other, so the test has to keep them in step.
    objects->source_types_used().Set(objects->sources().back().kind());
  }
  Resolve(objects);

  // The runtime-deps file of a data dependency, which the run knows of.
  Target* runner = Add("//run/", "runner", OutputType::Executable);
  runner->set_write_runtime_deps_output(OutputFile("runner.runtime_deps"));
  Resolve(runner);
  EXPECT_EQ(std::vector<const Target*>{runner}, services_.runtime_deps_targets);
  // Resolving the executable reported the target, but the fake does not derive the file from it.
  // The test enters the file itself, and has to do so before `target` is resolved, as the inputs
  // are checked then.
  services_.runtime_deps_files.insert(OutputFile("runner.runtime_deps"));

  Target* target = Add("//t/", "t", OutputType::SourceSet);
  // plain.cc lies outside the build directory and is not reported although nothing makes it: only
  // inputs within the build directory need a target that produces them.
  target->sources() = {
      SourceFile("//t/plain.cc"),
      SourceFile("//out/Debug/gen/a.h"),
      SourceFile("//out/Debug/gen/private.h"),
      SourceFile("//out/Debug/unknown.h"),
  };
  // An object's path is made of the source's directory, the target's name and the file's name
  // without its extension, so //other/z.c in `objects` becomes obj/other/objects.z.o. The entry
  // for h.h follows the same pattern but can't match, since a header is not compiled.
  target->config_values().inputs() = {
      SourceFile("//out/Debug/obj/obj/objects.x.o"),
      SourceFile("//out/Debug/obj/other/objects.z.o"),
      SourceFile("//out/Debug/obj/obj/sub/objects.y.o"),
      SourceFile("//out/Debug/obj/obj/objects.h.o"),
      SourceFile("//out/Debug/runner.runtime_deps"),
  };
  target->configs().PushBack(
      configs_.MakeConfig("inputs", [](ConfigValues* values) {
        // Inputs that come from a config are checked like the target's own, and the target that
        // uses the config is recorded as their owner.
        values->inputs() = {SourceFile("//out/Debug/from_config.txt")};
      }));
  target->public_deps().push_back(TestDep(exporter));
  // The link to `hider` is public, but the one from there to hidden_gen is private, so the search
  // ends at `hider` and private.h finds no producer.
  target->public_deps().push_back(TestDep(hider));
  target->private_deps().push_back(TestDep(objects));
  target->data_deps().push_back(TestDep(runner));
  Resolve(target);

  std::vector<std::string> unknown;
  for (const auto& [file, owner] : services_.unknown_inputs) {
    EXPECT_EQ(target, owner);
    unknown.push_back(file.value());
  }
  // The entries come sorted by path and not in the order they were listed: unknown.h, a source,
  // follows the object file that was given among the inputs.
  EXPECT_EQ((std::vector<std::string>{"//out/Debug/from_config.txt",
                                      "//out/Debug/gen/private.h",
                                      "//out/Debug/obj/obj/objects.h.o",
                                      "//out/Debug/unknown.h"}),
            unknown);
}

TEST_F(TargetTest, GeneratedFileIsRegistered) {
  Target* target = Add("//g/", "g", OutputType::GeneratedFile);
  target->action_values().outputs = ParseTestList({"//out/Debug/g/out.txt"});
  Resolve(target);
  // Nothing was entered by hand here, so the declared output can only have got into the set by
  // resolving the target.
  EXPECT_EQ(std::set<SourceFile>{SourceFile("//out/Debug/g/out.txt")},
            services_.generated);
  // No runtime-deps file was set for this target, so it must not be reported as having one.
  EXPECT_TRUE(services_.runtime_deps_targets.empty());
}

TEST_F(TargetTest, ResolvesWithoutServices) {
  // Takes away the fake that the fixture installed. The destructor sets null once more, which
  // changes nothing.
  SetResolutionServices(nullptr);
  Target* target = Add("//g/", "g", OutputType::GeneratedFile);
  target->action_values().outputs = ParseTestList({"//out/Debug/g/out.txt"});
  // With services in place this file would be reported as an unknown input. Without them there is
  // nobody to tell, and resolving has to succeed all the same.
  target->sources().push_back(SourceFile("//out/Debug/unknown.txt"));
  Resolve(target);
  // The fake still exists as a member, so an empty record shows that it was not reached by way of
  // an older pointer.
  EXPECT_TRUE(services_.traces.empty());
}

}  // namespace
