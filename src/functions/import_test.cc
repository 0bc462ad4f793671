/*
 * Evaluates short build-file snippets that call import() against a temporary source tree. The
 * fixture writes the imported files to disk, gives each snippet a new scope below its toolchain's
 * build config, and gathers whatever print() emits in one string. The tests compare that string,
 * the returned error text and what ends up in the scope. All imports within one test share a run,
 * so a file loaded by one snippet is already known to the next, and several tests depend on that
 * order.
 */
#include "functions/import.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "functions/install.h"
#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "model/label.h"
#include "model/settings.h"
#include "run/per_file_values.h"
#include "run/run_test_util.h"
#include "run/trace.h"

namespace {

// Files of //foo/ imported by the tests.
struct TreeFile {
  const char* path;
  const char* contents;
};
const TreeFile kFiles[] = {
    {"//foo/a.qbi",
     "print(\"running a in \" + current_toolchain)\n"
     "a_value = 1\n"
     "_private = 2\n"
     "from_config_copy = [from_config]\n"
     "a_gen_dir = root_gen_dir\n"
     "template(\"a_template\") {\n"
     "  print(target_name)\n"
     "  not_needed([\"invoker\"])\n"
     "}\n"
     "set_defaults(\"group\") {\n"
     "  testonly = true\n"
     "}\n"},
    {"//foo/imports_a.qbi", "import(\"a.qbi\")\nb_value = a_value + 1\n"},
    {"//foo/bad.qbi", "x = 1\nassert(false, \"Not today.\")\n"},
    {"//foo/loop_a.qbi", "import(\"loop_b.qbi\")\n"},
    {"//foo/loop_b.qbi", "import(\"//foo/loop_a.qbi\")\n"},
    {"//foo/self.qbi", "import(\"self.qbi\")\n"},
    {"//foo/target.qbi", "group(\"g\") {\n}\n"},
    {"//foo/target_dir.qbi", "dir = target_gen_dir\n"},
    {"//foo/syntax.qbi", "x = \n"},
    // Values only: no template definition marks them used.
    {"//foo/plain.qbi", "plain_value = 1\nplain_list = [\"x\"]\n"},
};

// Imports through the real input-file store of a run (which is not run),
// into build-file scopes of the default toolchain "//tc:default" whose
// build config set "from_config". Errors come back as text.
class ImportTest : public EvaluationTest {
 protected:
  // The temporary tree must exist before the run takes its root, and the run before MakeSettings()
  // takes its build settings, so this relies on tree_, run_ and settings_ being declared in that
  // order.
  ImportTest() : run_(tree_.root()), settings_(MakeSettings("", "default")) {
    SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
    run_.build_settings().set_print_callback(
        [this](const std::string& text) { printed_ += text; });
  }

  // The files are written here and not in the constructor because a fatal gtest assertion needs a
  // void function to return from.
  void SetUp() override {
    ASSERT_TRUE(tree_.ok());
    for (const TreeFile& file : kFiles)
      ASSERT_TRUE(tree_.WriteFile(file.path, file.contents)) << file.path;
  }

  // The default toolchain stays //tc:default whatever is passed, so "other" gives settings of a
  // secondary toolchain with its own build config.
  std::unique_ptr<Settings> MakeSettings(std::string_view subdir,
                                         std::string_view toolchain) {
    auto settings = std::make_unique<Settings>(&run_.build_settings(), subdir);
    settings->set_toolchain_label(Label(SourceDir("//tc/"), toolchain));
    settings->set_default_toolchain_label(Label(SourceDir("//tc/"), "default"));
    settings->base_config()->SetValue("from_config", Value(nullptr, "config"),
                                      nullptr);
    return settings;
  }

  // A new build file's scope in //foo/, kept until the test ends.
  Scope* NewFile(const Settings* settings = nullptr) {
    files_.push_back(std::make_unique<Scope>(
        (settings ? settings : settings_.get())->base_config()));
    Scope* file = files_.back().get();
    file->SetSourceDir(SourceDir("//foo/"));
    providers_.push_back(std::make_unique<PerFileValueProvider>(file, true));
    return file;
  }

  TempSourceTree tree_;
  TestRun run_;
  std::unique_ptr<Settings> settings_;
  std::vector<std::unique_ptr<Scope>> files_;
  // Declared after files_ so that each provider is destroyed before the scope it was built on.
  std::vector<std::unique_ptr<PerFileValueProvider>> providers_;
  std::string printed_;
};

// The sub-error an import call adds to the error of the file it imports.
std::string Whence(const std::string& call) {
  // The call's range ends before its closing parenthesis.
  return "See: whence it was imported.\n" + call + "\n^" +
         std::string(call.size() - 2, '-') + "\n";
}

}  // namespace

TEST_F(ImportTest, RunsOncePerToolchainAndCopiesPublicValues) {
  const char kUse[] =
      "import(\"a.qbi\")\n"
      "print(a_value, from_config_copy, a_gen_dir, defined(_private))\n"
      "a_template(\"t\") {\n}\n";
  Scope* first = NewFile();
  EXPECT_EQ("", Run(kUse, first));
  // Through another import, and by a source-absolute name.
  Scope* second = NewFile();
  // a.qbi reaches this scope twice: through imports_a.qbi, which passes on what it imported, and
  // directly. Both bring the same a_value, so nothing collides, and b_value is 1 + 1 = 2.
  EXPECT_EQ("", Run("import(\"//foo/imports_a.qbi\")\nprint(b_value)\n"
                    "import(\"//foo/a.qbi\")\n",
                    second));
  // Three import calls lead to a.qbi, yet its own print appears once. The other lines come from
  // the two snippets and the template.
  EXPECT_EQ(
      "running a in //tc:default\n"
      "1 [\"config\"] //out/Debug/gen false\n"
      "t\n"
      "2\n",
      printed_);

  // The set_defaults() came along; imported values nobody reads are fine.
  EXPECT_TRUE(first->GetTargetDefaults("group"));
  Err unused;
  // The second file reads neither from_config_copy nor a_gen_dir, so this would fail if imported
  // values counted as unused variables.
  EXPECT_TRUE(second->ReportUnusedValue(&unused)) << unused.message();
  EXPECT_EQ(1u, second->build_dependency_files().count(
                    SourceFile("//foo/imports_a.qbi")));
  EXPECT_EQ(1u,
            second->build_dependency_files().count(SourceFile("//foo/a.qbi")));

  // Another toolchain runs the file again.
  std::unique_ptr<Settings> other = MakeSettings("other/", "other");
  printed_.clear();
  EXPECT_EQ("",
            Run("import(\"a.qbi\")\nprint(a_value)\n", NewFile(other.get())));
  EXPECT_EQ("running a in //tc:other\n1\n", printed_);
}

// An importer may already hold a name that the import brings if the values are equal: 1 against 1
// passes, 2 against 1 is a collision.
TEST_F(ImportTest, SameValueIsNoCollision) {
  EXPECT_EQ("", Run("a_value = 1\nimport(\"a.qbi\")\n", NewFile()));
  std::string error = Run("a_value = 2\nimport(\"a.qbi\")\n", NewFile());
  EXPECT_EQ(0u,
            error.find("Value collision.\nimport(\"a.qbi\")\n"
                       "^-------------\nThis import contains \"a_value\"\n"))
      << error;
}

TEST_F(ImportTest, UnreadValuesOfAFileWithoutTemplatesAreNotReported) {
  Scope* file = NewFile();
  EXPECT_EQ("", Run("import(\"plain.qbi\")\n", file));
  // Shows that the values did arrive, since the check below would also pass for an import that
  // copied nothing.
  ASSERT_TRUE(file->FindOwnValue("plain_value"));
  Err unused;
  EXPECT_TRUE(file->ReportUnusedValue(&unused)) << unused.message();
}

TEST_F(ImportTest, Errors) {
  // Whence() underlines the call up to its closing parenthesis: import("bad.qbi") has 17
  // characters, giving a caret and 15 dashes.
  const std::string kBad =
      "Assertion failed.\nassert(false, \"Not today.\")\n^-----\nNot today.\n" +
      Whence("import(\"bad.qbi\")");
  // No location of its own; each import on the way adds its call.
  const std::string kLoop = "//foo/loop_a.qbi is part of an import loop.\n" +
                            Whence("import(\"loop_b.qbi\")") +
                            Whence("import(\"loop_a.qbi\")");
  // In the loop case loop_a.qbi is still being imported when loop_b.qbi asks for it again. That
  // inner call raises the error without an excerpt of its own; then loop_a's call and the
  // snippet's call add theirs, innermost first. self.qbi is the shortest loop, so just the
  // snippet's call is added.
  struct {
    const char* source;
    std::string expected;
  } cases[] = {
      {"import()",
       "Incorrect arguments.\nimport()\n^-----\n"
       "This function requires a single string argument.\n"},
      {"import(1)",
       "This is not a string.\nimport(1)\n       ^\n"
       "Instead I see a integer = 1\n"},
      {"import(\"\")",
       "Empty file path.\nimport(\"\")\n       ^-\n"
       "You can't use empty strings as file paths.\n"},
      {"import(\"bad.qbi\")", kBad},
      // The failure is remembered, on this thread too.
      {"import(\"bad.qbi\")", kBad},
      {"import(\"loop_a.qbi\")", kLoop},
      {"import(\"loop_a.qbi\")", kLoop},
      {"import(\"self.qbi\")", "//foo/self.qbi is part of an import loop.\n" +
                                   Whence("import(\"self.qbi\")")},
      {"import(\"target.qbi\")",
       "Not valid from an import.\ngroup(\"g\") {\n^-----------\n"
       "Imports are for defining defaults, variables, and rules. The\n"
       "appropriate place for this kind of thing is really in a normal\n"
       "BUILD file.\n" +
           Whence("import(\"target.qbi\")")},
      {"import(\"target_dir.qbi\")",
       "Undefined identifier\ndir = target_gen_dir\n      ^-------------\n" +
           Whence("import(\"target_dir.qbi\")")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, Run(c.source, NewFile()));
  }
  // A failed import defines nothing in the importer.
  Scope* file = NewFile();
  // bad.qbi sets x before its assertion fails, so x would show up here if a partly run file were
  // copied.
  Run("import(\"bad.qbi\")\n", file);
  EXPECT_FALSE(file->FindOwnValue("x"));
}

// Each file of //foo/chain/ imports the next, and the last defines a value.
TEST_F(ImportTest, LongImportChains) {
  // Files are numbered from 0 to length - 1; with length 500, file 498 imports 499 and file 499
  // defines bottom.
  auto write_chain = [this](const std::string& name, int length) {
    for (int i = 0; i < length; ++i) {
      std::string next = "//foo/" + name + "/" + std::to_string(i + 1);
      ASSERT_TRUE(tree_.WriteFile(
          "//foo/" + name + "/" + std::to_string(i),
          i + 1 < length ? "import(\"" + next + "\")\n" : "bottom = 1\n"));
    }
  };
  // As deep as imports may nest.
  write_chain("fits", 500);
  Scope* file = NewFile();
  EXPECT_EQ("", Run("import(\"fits/0\")\nprint(bottom)\n", file));
  EXPECT_EQ("1\n", printed_);

  // Refused at the import that goes one deeper, well before the end.
  write_chain("long", 5000);
  // Files 0 to 499 are open when file 499 asks for number 500, which would be level 501. The chain
  // above had exactly 500 levels and passed.
  std::string error = Run("import(\"long/0\")\n", NewFile());
  EXPECT_EQ(0u, error.find("Imports nested too deeply.\n"
                           "import(\"//foo/long/500\")\n"
                           "^----------------------\n"
                           "An imported file may import others, and they in "
                           "turn, up to 500 files deep.\n"
                           "This import would go one deeper.\n"))
      << error.substr(0, 500);
}

TEST_F(ImportTest, LoadErrorsAreRemembered) {
  for (const char* name : {"missing.qbi", "syntax.qbi"}) {
    SCOPED_TRACE(name);
    std::string source = std::string("import(\"") + name + "\")\n";
    std::string first = Run(source, NewFile());
    EXPECT_NE("", first);
    // A failed load must not leave the file marked as being imported, or the next import of it
    // would be taken for a loop.
    EXPECT_EQ(std::string::npos, first.find("import loop")) << first;
    EXPECT_EQ(first, Run(source, NewFile()));
  }
}

TEST_F(ImportTest, TracesTheLoad) {
  // The log is reached through a global pointer to a local object, so the previous pointer is put
  // back before the object goes out of scope.
  TraceLog* previous = g_trace_log;
  TraceLog log;
  g_trace_log = &log;
  EXPECT_EQ("", Run("import(\"a.qbi\")\nimport(\"a.qbi\")\n", NewFile()));
  g_trace_log = previous;

  std::vector<const TraceItem*> entries = log.GetEntries();
  int loads = 0;
  for (const TraceItem* item : entries) {
    if (item->kind != TraceItemType::ImportLoad) continue;
    ++loads;
    EXPECT_EQ("//foo/a.qbi", item->name);
    EXPECT_EQ("//tc:default", item->toolchain);
  }
  EXPECT_EQ(1, loads);
}
