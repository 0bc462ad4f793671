/*
 * Exercises the dependency search by itself and then the whole check over small source trees. The
 * DependencyChainTest cases share one graph, which SetUp loads anew for each test. Most
 * HeaderCheckerTest cases are rows of CheckCase: RunCheckCase loads the row's files with
 * QueryTestRun, checks the generated targets on that run's worker pool, and compares the errors as
 * sorted text. SearchTree builds the files for the rows about include directory order, where the
 * only thing that varies is which directories are searched.
 */
#include "commands/header_checker.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "description/query_test_util.h"
#include "gtest/gtest.h"
#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/location.h"
#include "model/target.h"

namespace {

// A chain as "<target><+ or -> ..." from the owner to the includer, "+"
// for a public link.
std::string ChainText(const std::vector<DependencyChainStep>& chain) {
  // The sign after a target describes the link from the target that follows it in the text. In
  // "//:b- //:a+" the minus says that a depends on b privately; the plus of the last target stands
  // for no link.
  std::string text;
  for (const DependencyChainStep& step : chain) {
    if (!text.empty()) text += " ";
    text += step.target->label().GetUserVisibleName(false);
    text += step.is_public ? "+" : "-";
  }
  return text;
}

// The graph is a to b (private), b to c (public), c to f (private), b to d (private), and a to e
// through data_deps. It thus has a private link at the start, which the search follows in both
// modes, and private links further down, which it follows only with public_only off.
class DependencyChainTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a loaded
    // graph.
    ASSERT_TRUE(run_.Run({{"BUILD.qb", R"qb(
group("a") {
  deps = [ ":b" ]
  data_deps = [ ":e" ]
}
group("b") {
  public_deps = [ ":c" ]
  deps = [ ":d" ]
}
group("c") {
  deps = [ ":f" ]
}
group("d") {
}
group("e") {
}
group("f") {
}
)qb"}}))
        << run_.output();
  }

  // T("a") looks up "//:a(//tc:default)". A missing target is reported as a failure here, but null
  // is still returned and the test goes on.
  const Target* T(const std::string& name) {
    const Target* target = run_.FindTarget("//:" + name + "(//tc:default)");
    EXPECT_TRUE(target) << name;
    return target;
  }

  QueryTestRun run_;
};

TEST_F(DependencyChainTest, Search) {
  // Reading the rows for f: with public_only the search gets from a to b and on to c, and stops
  // before c's private link. Without it the link is followed and shows up as the minus after f.
  struct Case {
    const char* search_for;
    const char* search_from;
    bool public_only;
    const char* chain;  // Null when there is none.
  } cases[] = {
      {"a", "a", true, "//:a+"},
      // The includer's own private dependencies are always followed.
      {"b", "a", true, "//:b- //:a+"},
      {"c", "a", true, "//:c+ //:b- //:a+"},
      // Further private links only without public_only.
      {"d", "a", true, nullptr},
      {"d", "a", false, "//:d- //:b- //:a+"},
      {"f", "a", true, nullptr},
      {"f", "a", false, "//:f- //:c+ //:b- //:a+"},
      // Never through data_deps, never upwards.
      {"e", "a", false, nullptr},
      {"a", "b", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.search_for) + " from " + c.search_from);
    std::vector<DependencyChainStep> chain;
    bool found =
        FindDependencyChain(T(c.search_for), T(c.search_from), c.public_only,
                            &chain);
    // Fatal, so that a wrong result ends the test before chain texts are compared; a null `chain`
    // stands for an expected failure of the search.
    ASSERT_EQ(c.chain != nullptr, found);
    if (found) {
      EXPECT_EQ(c.chain, ChainText(chain));
    }
  }
}

TEST_F(DependencyChainTest, Description) {
  std::vector<DependencyChainStep> chain;
  // The chain found is f (private), c (public), b (private), a. The link from a to b is private
  // too but is expected as a plain arrow, since only private links beyond the includer's own
  // dependencies are marked.
  ASSERT_TRUE(FindDependencyChain(T("f"), T("a"), false, &chain));
  EXPECT_EQ(
      "The target:\n  //:a\nis including a file from the target:\n  //:f\n"
      "\nIt's usually best to depend directly on the destination target.\n"
      "In some cases, the destination target is considered a subcomponent\n"
      "of an intermediate target. In this case, the intermediate target\n"
      "should depend publicly on the destination to forward the ability\n"
      "to include headers.\n\nDependency chain (there may also be others):\n"
      "  //:a -->\n  //:b -->\n  //:c --[private]-->\n  //:f\n",
      DescribeDependencyChain(chain));
}

// One error as "<file>:<line>:<column> <message>".
std::string ErrText(const Err& err) {
  std::string text;
  const Location& location = err.location();
  // An error without a file gives the message alone. For an include the column is that of the path
  // text: in a line starting with #include, a space and a quote, those take ten characters and the
  // path begins at column 11.
  if (location.file()) {
    text += location.file()->name() + ":" +
            std::to_string(location.line_number()) + ":" +
            std::to_string(location.column_number()) + " ";
  }
  return text + err.message();
}

struct CheckCase {
  const char* name;
  // File contents by path relative to the source root, the build files included. A source that is
  // listed in a build file but absent here is missing when the check runs.
  std::map<std::string, std::string> files;
  // The errors, sorted, as ErrText gives them.
  std::vector<std::string> errors;
  // The help text of the only error, when not empty.
  const char* help = "";
  // The rows are filled by position, so one that sets either flag must give `help` first, as an
  // empty string when there is nothing to compare.
  bool check_generated = false;
  bool check_system = false;
};

// Checks every generated target of a run over `c.files`.
void RunCheckCase(const CheckCase& c) {
  SCOPED_TRACE(c.name);
  QueryTestRun run;
  ASSERT_TRUE(run.Run(c.files)) << run.output();
  // The same list serves as the whole build and as the targets to check, so files of every target
  // in it have known owners.
  std::vector<const Target*> all =
      run.setup().builder().GetAllGeneratedTargets();
  HeaderChecker checker(&run.setup().build_settings(), all, c.check_generated,
                        c.check_system);
  std::vector<Err> errors;
  bool ok =
      checker.Run(run.setup().scheduler().worker_pool(), all, false, &errors);
  // `errors` starts empty, so the return value must agree with whether anything was added.
  EXPECT_EQ(errors.empty(), ok);

  std::vector<std::string> texts;
  // The texts are made while the run and the checker are alive, because the locations point to
  // files that one of them holds.
  for (const Err& err : errors) texts.push_back(ErrText(err));
  // Run gives errors in path order, while the rows list them sorted by text, so this comparison
  // does not depend on the order Run uses.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(c.errors, texts);
  // The help text is compared only when there is exactly one error. A wrong number of errors
  // already fails the comparison above.
  if (*c.help && errors.size() == 1) {
    EXPECT_EQ(c.help, errors[0].help_text());
  }
}

TEST(HeaderCheckerTest, Owners) {
  // These rows turn on one owner being enough. In the first, a is no dependency of b, yet the
  // include passes because b lists the header itself. A file owned only in another toolchain
  // passes too. In the last two the include fails, and the help text shows labels with toolchains
  // only when an owner exists in the other toolchain alone.
  const CheckCase cases[] = {
      {"own header first, though another owner comes first and is unreachable",
       {{"BUILD.qb",
         R"qb(source_set("a") { sources = [ "b/shared.h" ] }
source_set("b") { sources = [ "b/b.cc", "b/shared.h" ] })qb"},
        {"b/b.cc", "#include \"shared.h\"\n"},
        {"b/shared.h", ""}},
       {}},
      {"two owners, one reachable publicly",
       {{"BUILD.qb",
         R"qb(source_set("x") {
  sources = [ "x.cc" ]
  deps = [ ":two" ]
}
source_set("one") { sources = [ "h.h" ] }
source_set("two") { sources = [ "h.h" ] })qb"},
        {"x.cc", "#include \"h.h\"\n"},
        {"h.h", ""}},
       {}},
      {"only owned in another toolchain",
       {{"BUILD.qb",
         R"qb(source_set("x") {
  sources = [ "x.cc" ]
}
group("g") { deps = [ "//o(//tc:other)" ] })qb"},
        {"o/BUILD.qb", R"qb(source_set("o") { sources = [ "h.h" ] })qb"},
        {"x.cc", "#include \"o/h.h\"\n"},
        {"o/h.h", ""}},
       {}},
      {"not allowed; the same target in another toolchain is not repeated",
       {{"BUILD.qb",
         R"qb(source_set("x") { sources = [ "x.cc" ] }
group("g") { deps = [ "//o", "//o(//tc:other)" ] })qb"},
        {"o/BUILD.qb", R"qb(source_set("o") { sources = [ "h.h" ] })qb"},
        {"x.cc", "#include \"o/h.h\"\n"},
        {"o/h.h", ""}},
       {"//x.cc:1:11 Include not allowed."},
       "It is not in any dependency of\n  //:x\nThe include file is in the "
       "target(s):\n  //o:o\nwhich should somehow be reachable."},
      {"not allowed; owners in two toolchains",
       {{"BUILD.qb",
         R"qb(source_set("x") { sources = [ "x.cc" ] }
group("g") { deps = [ "//o", "//p(//tc:other)" ] })qb"},
        {"o/BUILD.qb", R"qb(source_set("o") { sources = [ "//h.h" ] })qb"},
        {"p/BUILD.qb", R"qb(source_set("p") { sources = [ "//h.h" ] })qb"},
        {"x.cc", "#include \"h.h\"\n"},
        {"h.h", ""}},
       {"//x.cc:1:11 Include not allowed."},
       "It is not in any dependency of\n  //:x(//tc:default)\nThe include "
       "file is in the target(s):\n  //o:o(//tc:default)\n  "
       "//p:p(//tc:other)\nat least one of which should somehow be "
       "reachable."},
  };
  for (const CheckCase& c : cases) RunCheckCase(c);
}

TEST(HeaderCheckerTest, PublicAndPrivate) {
  // lib.h is in both lists and so public, while internal.h is only a source and stays private. The
  // friend pattern covers targets in //friend, so x in the root directory is not a friend.
  const char* lib = R"qb(source_set("lib") {
  sources = [ "lib.cc", "lib.h", "internal.h" ]
  public = [ "lib.h" ]
  friend = [ "//friend:*" ]
}
)qb";
  const CheckCase cases[] = {
      {"private header of a direct dependency",
       {{"BUILD.qb", std::string(lib) + R"qb(source_set("x") {
  sources = [ "x.cc" ]
  deps = [ ":lib" ]
})qb"},
        {"lib.cc", ""}, {"lib.h", ""}, {"internal.h", ""},
        {"x.cc", "#include \"lib.h\"\n#include \"internal.h\"\n"}},
       {"//x.cc:2:11 Including a private header."},
       "This file is private to the target //:lib"},
      {"private header allowed to a friend",
       {{"BUILD.qb", lib},
        {"friend/BUILD.qb", R"qb(source_set("f") {
  sources = [ "f.cc" ]
  deps = [ "//:lib" ]
})qb"},
        {"lib.cc", ""}, {"lib.h", ""}, {"internal.h", ""},
        {"friend/f.cc", "#include \"../internal.h\"\n"}},
       {}},
      {"all sources public without a public list",
       {{"BUILD.qb", R"qb(source_set("lib") { sources = [ "a.h", "b.h" ] }
source_set("x") {
  sources = [ "x.cc" ]
  deps = [ ":lib" ]
})qb"},
        {"a.h", ""}, {"b.h", ""},
        {"x.cc", "#include \"a.h\"\n#include \"b.h\"\n"}},
       {}},
      {"private chain",
       {{"BUILD.qb", std::string(lib) + R"qb(source_set("mid") { deps = [ ":lib" ] }
source_set("x") {
  sources = [ "x.cc" ]
  deps = [ ":mid" ]
})qb"},
        {"lib.cc", ""}, {"lib.h", ""}, {"internal.h", ""},
        {"x.cc", "#include \"lib.h\"\n"}},
       {"//x.cc:1:11 Can't include this header from here."}},
      {"public chain",
       {{"BUILD.qb", std::string(lib) + R"qb(source_set("mid") { public_deps = [ ":lib" ] }
source_set("x") {
  sources = [ "x.cc" ]
  deps = [ ":mid" ]
})qb"},
        {"lib.cc", ""}, {"lib.h", ""}, {"internal.h", ""},
        {"x.cc", "#include \"lib.h\"\n"}},
       {}},
      {"circular include allowed by the owner",
       {{"BUILD.qb", R"qb(source_set("low") { sources = [ "low.cc" ] }
source_set("up") {
  sources = [ "up.h" ]
  deps = [ ":low" ]
  allow_circular_includes_from = [ ":low" ]
}
source_set("other") { sources = [ "other.cc" ] })qb"},
        {"up.h", ""},
        {"low.cc", "#include \"up.h\"\n"},
        {"other.cc", "#include \"up.h\"\n"}},
       {"//other.cc:1:11 Include not allowed."}},
  };
  for (const CheckCase& c : cases) RunCheckCase(c);
}

TEST(HeaderCheckerTest, WhichFilesAreChecked) {
  // Several rows prove that a file is not opened by giving it an include that would fail: x.S, c.h
  // of the copy target, quiet.cc, and gen.cc where generated files are off. Errors about a source
  // file itself point to the target's definition, hence //BUILD.qb:1:1. The file dir.cc/keep makes
  // dir.cc a directory, which exists but cannot be read as a file. In the system include row
  // near.h lies beside x.cc but outside //inc/, so it is not found and passes.
  const CheckCase cases[] = {
      {"a missing source; a target that opts out",
       {{"BUILD.qb", R"qb(source_set("x") { sources = [ "gone.cc" ] }
source_set("quiet") {
  sources = [ "quiet.cc", "gone_too.cc" ]
  check_includes = false
}
source_set("lib") { sources = [ "lib.h" ] })qb"},
        {"lib.h", ""},
        {"quiet.cc", "#include \"lib.h\"\n"}},
       {"//BUILD.qb:1:1 Source file not found."}},
      {"an unreadable source",
       {{"BUILD.qb", R"qb(source_set("x") { sources = [ "dir.cc" ] })qb"},
        {"dir.cc/keep", ""}},
       {"//BUILD.qb:1:1 Source file could not be read."}},
      {"kinds: resource scripts yes, assembly no; other types own, unchecked",
       {{"BUILD.qb", R"qb(source_set("x") { sources = [ "x.rc", "x.S" ] }
copy("c") {
  sources = [ "c.h" ]
  outputs = [ "$target_gen_dir/{{source_file_part}}" ]
})qb"},
        {"x.rc", "#include \"c.h\"\n"},
        {"x.S", "#include \"c.h\"\n"},
        {"c.h", "#include \"x.rc\"\n"}},
       {"//x.rc:1:11 Include not allowed."}},
      {"system includes only when asked, through include_dirs only",
       {{"BUILD.qb", R"qb(source_set("x") {
  sources = [ "x.cc" ]
  include_dirs = [ "//inc/" ]
}
source_set("lib") { sources = [ "inc/lib.h", "near.h" ] })qb"},
        {"inc/lib.h", ""}, {"near.h", ""},
        {"x.cc", "#include <lib.h>\n#include <near.h>\n"}},
       {"//x.cc:1:11 Include not allowed."},
       "",
       false,
       true},
      {"generated header of a dependency; generated source skipped",
       {{"BUILD.qb", R"qb(action("gen") {
  script = "gen.py"
  outputs = [ "$target_gen_dir/gen.h", "$target_gen_dir/gen.cc" ]
}
source_set("x") {
  sources = [ "x.cc", "$target_gen_dir/gen.cc" ]
  include_dirs = [ target_gen_dir ]
  deps = [ ":gen" ]
}
source_set("y") {
  sources = [ "y.cc" ]
  include_dirs = [ target_gen_dir ]
})qb"},
        {"x.cc", "#include \"gen.h\"\n"},
        {"y.cc", "#include \"gen.h\"\n"},
        {"out/gen/gen.cc", "#include \"y.cc\"\n"}},
       {"//y.cc:1:11 Include not allowed."}},
      {"generated source with check_generated; one not built yet passes",
       {{"BUILD.qb", R"qb(action("gen") {
  script = "gen.py"
  outputs = [ "$target_gen_dir/gen.cc", "$target_gen_dir/later.cc" ]
}
source_set("x") {
  sources = [ "$target_gen_dir/gen.cc", "$target_gen_dir/later.cc" ]
  deps = [ ":gen" ]
}
source_set("y") { sources = [ "y.h" ] })qb"},
        {"y.h", ""},
        {"out/gen/gen.cc", "#include \"../../y.h\"\n"}},
       {"//out/gen/gen.cc:1:11 Include not allowed."},
       "",
       true},
  };
  for (const CheckCase& c : cases) RunCheckCase(c);
}

// //x includes "h.h" and "./h.h" from x/x.cc, where neither is, with the
// include directories `dirs` (build-file text) and the configs `configs`.
// Both //a/h.h (of //a, a dependency) and //z/h.h (of //z, unreachable)
// exist, so the first directory holding h.h decides whether the includes
// pass; //z:outside, also unreachable, lists /outside/h.h, outside the
// tree. //w searches both directories.
std::map<std::string, std::string> SearchTree(const std::string& dirs,
                                              const std::string& config_dirs) {
  // The two spellings in x.cc take different ways: "./h.h" is not a plain path and is tried
  // directory by directory, while "h.h" goes through the suffix index unless the places outnumber
  // the directories. Both must agree. Because //w searches //a/ and //z/, "h.h" has two places
  // whatever x searches. The tree does not write /outside/h.h, so check_includes is off for its
  // target to keep that from being reported.
  return {{"BUILD.qb",
           "config(\"c\") { include_dirs = " + config_dirs + " }\n" +
               R"qb(source_set("x") {
  sources = [ "x/x.cc" ]
  include_dirs = )qb" + dirs + R"qb(
  deps = [ "//a" ]
  public_configs = [ ":c" ]
}
source_set("w") { include_dirs = [ "//a/", "//z/" ] }
group("all") { deps = [ ":x", ":w", "//z", "//z:outside" ] })qb"},
          {"a/BUILD.qb", R"qb(source_set("a") { sources = [ "h.h" ] })qb"},
          {"z/BUILD.qb", R"qb(source_set("z") { sources = [ "h.h" ] }
source_set("outside") {
  sources = [ "/outside/h.h" ]
  check_includes = false
})qb"},
          {"a/h.h", ""},
          {"z/h.h", ""},
          {"x/x.cc", "#include \"h.h\"\n#include \"./h.h\"\n"}};
}

TEST(HeaderCheckerTest, IncludeDirectorySearch) {
  // Serves for any row where a file of an unreachable target is found first, be it in //z/ or
  // /outside/. Both lines fail at column 11, where the path text starts in either spelling.
  const std::vector<std::string> from_z = {
      "//x/x.cc:1:11 Include not allowed.",
      "//x/x.cc:2:11 Include not allowed."};
  const struct {
    const char* name;
    const char* dirs;
    const char* config_dirs;
    // True when the search ends at //a/h.h, which x may include as a file of its dependency, so no
    // errors are expected.
    bool from_a;
  } cases[] = {
      {"first directory wins", "[ \"//a/\", \"//z/\" ]", "[]", true},
      {"first directory wins, not the first path", "[ \"//z/\", \"//a/\" ]",
       "[]", false},
      {"a repeated directory counts where it comes first",
       "[ \"//z/\", \"//a/\", \"//z/\" ]", "[]", false},
      {"the other way round", "[ \"//a/\", \"//z/\", \"//a/\" ]", "[]",
       true},
      {"own directories before those of configs", "[ \"//a/\" ]",
       "[ \"//z/\" ]", true},
      {"configs after own directories", "[ \"//z/\" ]", "[ \"//a/\" ]",
       false},
      {"fewer directories than places", "[ \"//z/\" ]", "[]", false},
      {"a system directory, in its place", "[ \"/outside/\", \"//a/\" ]",
       "[]", false},
      {"a system directory after the winner", "[ \"//a/\", \"/outside/\" ]",
       "[]", true},
      {"a directory that holds nothing known",
       "[ \"//x/\", \"//none/\", \"//z/\", \"//a/\" ]", "[]", false},
  };
  for (const auto& c : cases) {
    // The fields left out keep their defaults: no help text is compared, and generated files and
    // system includes are not checked.
    CheckCase check{c.name, SearchTree(c.dirs, c.config_dirs),
                    c.from_a ? std::vector<std::string>() : from_z};
    RunCheckCase(check);
  }
}

TEST(HeaderCheckerTest, NothingToCheck) {
  QueryTestRun run;
  // x.cc is not written, so any attempt to check it would give an error about a missing source.
  // The empty error lists below thus show that x was left out.
  ASSERT_TRUE(run.Run({{"BUILD.qb", R"qb(group("g") { deps = [ ":x" ] }
source_set("x") {
  sources = [ "x.cc" ]
  check_includes = false
})qb"}}))
      << run.output();
  std::vector<const Target*> all =
      run.setup().builder().GetAllGeneratedTargets();
  // The rows leave Run without files at different points: an empty list, a group that is dropped
  // for not being binary, and a binary target dropped for its check_includes setting.
  struct Case {
    const char* name;
    std::vector<const Target*> to_check;
  } cases[] = {
      {"no targets", {}},
      {"no binary target", {run.FindTarget("//:g(//tc:default)")}},
      {"no target that checks its includes", all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new checker for each row, so that nothing one call of Run stored is there for the next.
    HeaderChecker checker(&run.setup().build_settings(), all, false, false);
    std::vector<Err> errors;
    EXPECT_TRUE(checker.Run(run.setup().scheduler().worker_pool(), c.to_check,
                            false, &errors));
    EXPECT_TRUE(errors.empty());
  }
}

}  // namespace
