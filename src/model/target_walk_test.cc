/*
 * Checks the dependency walks against one small graph that the fixture builds anew for each test.
 * The targets are resolved first and an unresolved entry is appended to z_ afterwards, so the
 * tests can tell walks that report such an entry from DepClosure, which skips it. Many expected
 * results are space-separated names, which makes both order and duplicates visible in one
 * comparison. Sorting is checked apart, on labels of its own.
 */
#include "model/target_walk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/test_with_scope.h"

namespace {

// A graph whose label order differs from the order a walk reaches it in:
//
//   //z:z  public //y:y, deps //x:x, data //w:w and an unresolved //n:n
//   //y:y  public //v:v
//   //x:x  deps //v:v, data //u:u
class TargetWalkTest : public testing::Test {
 protected:
  TargetWalkTest() {
    u_ = Add("//u/", "u");
    v_ = Add("//v/", "v");
    w_ = Add("//w/", "w");
    x_ = Add("//x/", "x");
    x_->private_deps().push_back(TestDep(v_));
    x_->data_deps().push_back(TestDep(u_));
    y_ = Add("//y/", "y");
    y_->public_deps().push_back(TestDep(v_));
    z_ = Add("//z/", "z");
    z_->public_deps().push_back(TestDep(y_));
    z_->private_deps().push_back(TestDep(x_));
    z_->data_deps().push_back(TestDep(w_));
    // Dependencies come before their dependents here: v_ ahead of x_ and y_, and z_ last, as
    // resolving a target needs its dependencies resolved.
    for (Target* target : {u_, v_, w_, x_, y_, z_})
      setup_.ResolveTarget(target);
    // Added after resolution: the walks pass over an entry the builder has
    // not resolved.
    z_->data_deps().push_back(LabelTargetPair(setup_.MakeLabel("//n/", "n")));
  }

  // The vector owns the target; the raw pointer returned stays good when the vector grows, since
  // only the unique_ptr moves.
  Target* Add(std::string_view dir, std::string_view name) {
    targets_.push_back(setup_.MakeTarget(dir, name, OutputType::Group));
    return targets_.back().get();
  }

  static std::string Names(const std::vector<const Target*>& targets) {
    std::string names;
    for (const Target* target : targets) {
      if (!names.empty()) names += " ";
      // A null in the result shows up as a mismatch in the text instead of a crash.
      names += target ? target->label().name() : "<null>";
    }
    return names;
  }

  // Declared before targets_ so that it is destroyed after them, as they are made with a pointer
  // to its settings.
  TestWithScope setup_;
  std::vector<std::unique_ptr<Target>> targets_;
  Target* u_;
  Target* v_;
  Target* w_;
  Target* x_;
  Target* y_;
  Target* z_;
};

TEST_F(TargetWalkTest, ForEachDepTakesTheListsOfItsKindsInOrder) {
  struct Case {
    DepKinds kinds;
    const char* names;
  } cases[] = {
      {DepKinds::kPublic, "y"},    {DepKinds::kPrivate, "x"},
      {DepKinds::kData, "w n"},    {DepKinds::kLinked, "y x"},
      {DepKinds::kAll, "y x w n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    std::vector<std::string> seen;
    ForEachDep(z_, c.kinds, [&](const LabelTargetPair& pair) {
      // Takes the name from the entry's label, which n has although it is not resolved.
      seen.push_back(pair.label.name());
    });
    std::string names;
    for (const std::string& name : seen)
      names += (names.empty() ? "" : " ") + name;
    EXPECT_EQ(c.names, names);
  }
}

TEST_F(TargetWalkTest, AnyDepStopsAtTheFirstMatch) {
  std::vector<std::string> asked;
  EXPECT_TRUE(AnyDep(z_, DepKinds::kAll, [&](const LabelTargetPair& pair) {
    asked.push_back(pair.label.name());
    // x is the second entry asked about, after y, so w and n must not appear in asked.
    return pair.ptr == x_;
  }));
  EXPECT_EQ((std::vector<std::string>{"y", "x"}), asked);
  // w is only a data dependency, so the search goes through y and x and finds nothing.
  EXPECT_FALSE(AnyDep(z_, DepKinds::kLinked, [&](const LabelTargetPair& pair) {
    return pair.ptr == w_;
  }));

  EXPECT_TRUE(HasDeps(z_, DepKinds::kData));
  EXPECT_TRUE(HasDeps(x_, DepKinds::kAll));
  EXPECT_FALSE(HasDeps(y_, DepKinds::kData));
  EXPECT_FALSE(HasDeps(u_, DepKinds::kAll));
}

TEST_F(TargetWalkTest, ClosureFollowsItsOptions) {
  struct Case {
    const char* name;
    std::vector<const Target*> roots;
    DepClosureOptions options;
    const char* expected;
  } cases[] = {
      {"everything in label order", {z_}, {}, "u v w x y z"},
      {"linked lists leave out what only data reaches",
       {z_},
       {.kinds = DepKinds::kLinked},
       "v x y z"},
      {"without the roots", {z_}, {.with_roots = false}, "u v w x y"},
      {"a root reached from another root is listed even without roots",
       {y_, z_},
       {.with_roots = false},
       "u v w x y"},
      {"breadth first: the roots as given, then by distance",
       {z_},
       {.order = ClosureOrder::kBreadthFirst},
       "z y x w v u"},
      {"breadth first from several roots, each target once",
       {x_, y_, x_},
       {.order = ClosureOrder::kBreadthFirst},
       "x y v u"},
      {"no roots", {}, {}, ""},
  };
  // In the breadth-first case z brings in y, x and w, then y brings v, and x finds v already seen
  // and adds u. With roots x, y, x the second x is dropped, and x's v and u follow.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, Names(DepClosure(c.roots, c.options)));
  }
}

TEST_F(TargetWalkTest, DependencyOutputsByKind) {
  z_->data_deps().pop_back();  // The unresolved entry has no output.
  std::vector<std::string> files;
  for (const OutputFile& file : DependencyOutputs(z_, DepKinds::kLinked))
    files.push_back(file.value());
  EXPECT_EQ((std::vector<std::string>{y_->dependency_output_file().value(),
                                      x_->dependency_output_file().value()}),
            files);
  ASSERT_EQ(1u, DependencyOutputs(z_, DepKinds::kData).size());
  EXPECT_EQ(w_->dependency_output_file(),
            DependencyOutputs(z_, DepKinds::kData)[0]);
  EXPECT_TRUE(DependencyOutputs(u_, DepKinds::kAll).empty());
}

TEST(SortTargetsByLabelTest, DirectoryThenName) {
  TestWithScope setup;
  std::unique_ptr<Target> b = setup.MakeTarget("//a/", "b", OutputType::Group);
  std::unique_ptr<Target> a2 = setup.MakeTarget("//b/", "a", OutputType::Group);
  std::unique_ptr<Target> a = setup.MakeTarget("//a/", "a", OutputType::Group);
  // Sorting by name alone would not put //a:b ahead of //b:a; the directory has to decide first.
  std::vector<const Target*> targets = {b.get(), a2.get(), a.get()};
  SortTargetsByLabel(&targets);
  EXPECT_EQ((std::vector<const Target*>{a.get(), b.get(), a2.get()}), targets);
}

}  // namespace
