/*
 * Tests the reading of config variables by running small build texts and looking at the
 * ConfigValues that come out. Read evaluates the text in a new scope for //base/, runs the
 * generator on that scope and returns the values; ReadOk also expects that no error occurred.
 * Error tests compare the message and the source text at the error's location. Some tests then ask
 * the scope which variables were marked as used, which shows how far the reading got.
 */
#include "functions/config_values_generator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lang/err.h"
#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "lang/source_dir.h"
#include "model/config_values.h"
#include "model/test_with_scope.h"

namespace {

// The source text from the error's location to the end of its line.
std::string TextAtError(const Err& err) {
  // An error without a file yields an empty string, so a comparison with expected source text
  // fails instead of reading through a null file.
  if (!err.location().file()) return std::string();
  std::string_view contents = err.location().file()->contents();
  std::string_view rest = contents.substr(err.location().byte());
  // On the last line there is no newline; find then returns npos and substr keeps the whole rest.
  return std::string(rest.substr(0, rest.find('\n')));
}

// Runs build text in a fresh build file's scope of //base/ and reads the
// config values from it.
class ConfigValuesGeneratorTest : public EvaluationTest {
 protected:
  // Runs `source`, then the reader; the reader's error, if any, in `err`.
  ConfigValues Read(std::string_view source, Err* err) {
    // The scope is stored in the fixture because file_scope() is used after Read has returned.
    scopes_.push_back(std::make_unique<Scope>(setup_.settings()));
    Scope* scope = scopes_.back().get();
    // Must be set before the generator is built, since this directory is handed to it as the base
    // for relative paths.
    scope->SetSourceDir(SourceDir("//base/"));
    std::string run_error = Run(source, scope);
    // A mistake in the build text itself shows up here and is kept apart from the reader's error
    // in `err`. EXPECT is used because a fatal gtest assertion cannot stand in a function that
    // returns a value.
    EXPECT_EQ("", run_error) << source;
    ConfigValues values;
    ConfigValuesGenerator generator(&values, scope, scope->GetSourceDir(), err);
    generator.Run();
    // Returned after a failed reading as well; tests that expect an error ignore it.
    return values;
  }

  ConfigValues ReadOk(std::string_view source) {
    Err err;
    ConfigValues values = Read(source, &err);
    EXPECT_FALSE(err.has_error()) << source << "\n" << Describe(err);
    return values;
  }

  // The scope of the last Read().
  Scope* file_scope() { return scopes_.back().get(); }

  const Settings* settings() const { return setup_.settings(); }

 private:
  // Declared before scopes_, so it is destroyed after them; the scopes are built from its
  // settings.
  TestWithScope setup_;
  // Holding pointers keeps a scope at the same address when a further Read makes the vector grow.
  std::vector<std::unique_ptr<Scope>> scopes_;
};

TEST_F(ConfigValuesGeneratorTest, NothingSetGivesEmptyValues) {
  // Sets a variable that no reader looks up, so the reading succeeds without storing anything.
  ConfigValues values = ReadOk("unrelated = 1");
  EXPECT_TRUE(values.cflags().empty());
  EXPECT_TRUE(values.include_dirs().empty());
  EXPECT_TRUE(values.libs().empty());
  EXPECT_TRUE(values.externs().empty());
  EXPECT_TRUE(values.frameworks().empty());
  EXPECT_TRUE(values.precompiled_header().empty());
  EXPECT_TRUE(values.precompiled_source().is_null());
  // Nothing read it, so it is still reported.
  Err err;
  // False means that an unused value was found, here `unrelated`.
  EXPECT_FALSE(file_scope()->ReportUnusedValue(&err));
}

TEST_F(ConfigValuesGeneratorTest, StringListsAreStoredAsWritten) {
  ConfigValues values = ReadOk(R"(
    arflags = [ "-T" ]
    asmflags = [ "-a" ]
    cflags = [ "-O2", "-g" ]
    cflags_c = [ "-std=c11" ]
    cflags_cc = [ "-std=c++20" ]
    cflags_objc = [ "-fobjc" ]
    cflags_objcc = [ "-fobjcc" ]
    defines = [ "A=1", "B" ]
    ldflags = [ "-pie" ]
    rustflags = [ "-Copt-level=3" ]
    rustenv = [ "K=V" ]
  )");
  // The variables hold different texts, so a reader wired to the wrong destination would fail one
  // of these comparisons.
  EXPECT_EQ(std::vector<std::string>({"-T"}), values.arflags());
  EXPECT_EQ(std::vector<std::string>({"-a"}), values.asmflags());
  EXPECT_EQ(std::vector<std::string>({"-O2", "-g"}), values.cflags());
  EXPECT_EQ(std::vector<std::string>({"-std=c11"}), values.cflags_c());
  EXPECT_EQ(std::vector<std::string>({"-std=c++20"}), values.cflags_cc());
  EXPECT_EQ(std::vector<std::string>({"-fobjc"}), values.cflags_objc());
  EXPECT_EQ(std::vector<std::string>({"-fobjcc"}), values.cflags_objcc());
  EXPECT_EQ(std::vector<std::string>({"A=1", "B"}), values.defines());
  EXPECT_EQ(std::vector<std::string>({"-pie"}), values.ldflags());
  EXPECT_EQ(std::vector<std::string>({"-Copt-level=3"}), values.rustflags());
  EXPECT_EQ(std::vector<std::string>({"K=V"}), values.rustenv());
  // Every variable read counts as used.
  Err err;
  // True here requires that the lookups marked every variable set above as used.
  EXPECT_TRUE(file_scope()->ReportUnusedValue(&err)) << err.message();
}

TEST_F(ConfigValuesGeneratorTest, PathsResolveAgainstTheInputDirectory) {
  ConfigValues values = ReadOk(R"(
    include_dirs = [ "include", "//third_party/x" ]
    framework_dirs = [ "../fw" ]
    lib_dirs = [ "/usr/lib" ]
    inputs = [ "data.txt", "//tools/gen.py" ]
    precompiled_source = "pch.cc"
  )");
  // The sizes are asserted, not just expected, because the lines after them index into the lists.
  ASSERT_EQ(2u, values.include_dirs().size());
  // Directories come back with a closing slash: "include" becomes //base/include/.
  EXPECT_EQ("//base/include/", values.include_dirs()[0].value());
  EXPECT_EQ("//third_party/x/", values.include_dirs()[1].value());
  ASSERT_EQ(1u, values.framework_dirs().size());
  // "../fw" climbs from //base/ to the source root, which gives //fw/.
  EXPECT_EQ("//fw/", values.framework_dirs()[0].value());
  ASSERT_EQ(1u, values.lib_dirs().size());
  // A path with a single leading slash is a system path and is not put under //base/.
  EXPECT_EQ("/usr/lib/", values.lib_dirs()[0].value());
  ASSERT_EQ(2u, values.inputs().size());
  // Files follow the same rules but get no closing slash.
  EXPECT_EQ("//base/data.txt", values.inputs()[0].value());
  EXPECT_EQ("//tools/gen.py", values.inputs()[1].value());
  EXPECT_EQ("//base/pch.cc", values.precompiled_source().value());
}

TEST_F(ConfigValuesGeneratorTest, LibsAreNamesOrFiles) {
  ConfigValues values =
      ReadOk(R"(libs = [ "m", "//third_party/foo/libfoo.a", "lib/libz.a" ])");
  ASSERT_EQ(3u, values.libs().size());
  // "m" has no slash, so it is a name; the other two entries have one and become files.
  EXPECT_FALSE(values.libs()[0].is_source_file());
  EXPECT_EQ("m", values.libs()[0].name());
  EXPECT_TRUE(values.libs()[1].is_source_file());
  EXPECT_EQ("//third_party/foo/libfoo.a",
            values.libs()[1].source_file().value());
  EXPECT_TRUE(values.libs()[2].is_source_file());
  // A relative path with a slash is resolved like other files, from //base/.
  EXPECT_EQ("//base/lib/libz.a", values.libs()[2].source_file().value());
}

TEST_F(ConfigValuesGeneratorTest, Externs) {
  ConfigValues values = ReadOk(R"(
    externs = [
      { crate_name = "serde"  path = "libserde.rlib" },
      { crate_name = "log"  path = "rust/liblog.rlib" },
    ]
  )");
  ASSERT_EQ(2u, values.externs().size());
  EXPECT_EQ("serde", values.externs()[0].first);
  // The first path has no slash and stays a library name, although it looks like a file; the
  // second has one and is resolved.
  EXPECT_FALSE(values.externs()[0].second.is_source_file());
  EXPECT_EQ("libserde.rlib", values.externs()[0].second.name());
  EXPECT_EQ("log", values.externs()[1].first);
  EXPECT_TRUE(values.externs()[1].second.is_source_file());
  EXPECT_EQ("//base/rust/liblog.rlib",
            values.externs()[1].second.source_file().value());
}

TEST_F(ConfigValuesGeneratorTest, FrameworksAndPrecompiledHeader) {
  ConfigValues values = ReadOk(R"(
    frameworks = [ "Foo.framework", "Bar.framework" ]
    precompiled_header = "build/precompile.h"
  )");
  // The names keep their ".framework" extension, which is checked but not removed.
  EXPECT_EQ(std::vector<std::string>({"Foo.framework", "Bar.framework"}),
            values.frameworks());
  // Not resolved to //base/build/precompile.h, since the header is kept as the text written in
  // #include lines.
  EXPECT_EQ("build/precompile.h", values.precompiled_header());
}

TEST_F(ConfigValuesGeneratorTest, Errors) {
  struct Case {
    const char* source;
    const char* message;
    // The text from the error's location on.
    const char* at;
  };
  // The location tells which part is blamed. A wrong type inside a list points at the entry, as in
  // "true ]", whereas a bad framework name points at the whole list, so its text starts with the
  // bracket.
  const Case kCases[] = {
      {"cflags = \"-O2\"", "This is not a list.", "\"-O2\""},
      {"cflags = [ 1 ]", "This is not a string.", "1 ]"},
      {"include_dirs = [ \"\" ]", "Empty directory path.", "\"\" ]"},
      {"inputs = [ \"dir/\" ]", "File path ends in a slash.", "\"dir/\" ]"},
      {"libs = \"m\"", "This is not a list.", "\"m\""},
      {"libs = [ \"m\", true ]", "This is not a string.", "true ]"},
      {"externs = [ \"serde\" ]", "This is not a scope.", "\"serde\" ]"},
      {"externs = [ { crate_name = 1  path = \"x\" } ]",
       "This is not a string.", "1  path = \"x\" } ]"},
      {"frameworks = [ \"Foo\" ]", "This frameworks value is wrong.",
       "[ \"Foo\" ]"},
      {"frameworks = [ \"A.framework\", \"dir/Foo.framework\" ]",
       "This frameworks value is wrong.",
       "[ \"A.framework\", \"dir/Foo.framework\" ]"},
      {"frameworks = [ \".framework\" ]", "This frameworks value is wrong.",
       "[ \".framework\" ]"},
      {"precompiled_header = [ \"a.h\" ]", "This is not a string.",
       "[ \"a.h\" ]"},
      {"precompiled_header = \"//build/precompile.h\"",
       "This precompiled_header value is wrong.", "\"//build/precompile.h\""},
      {"precompiled_source = \"\"", "Empty file path.", "\"\""},
  };
  for (const Case& c : kCases) {
    // A new Err per case, so that an error left by one case cannot satisfy the next.
    Err err;
    Read(c.source, &err);
    // Without an error the message and location below would say nothing, so the test stops here.
    ASSERT_TRUE(err.has_error()) << c.source;
    EXPECT_EQ(c.message, err.message()) << c.source;
    EXPECT_EQ(c.at, TextAtError(err)) << c.source;
  }
}

TEST_F(ConfigValuesGeneratorTest, ErrorHelpTexts) {
  Err err;
  Read("frameworks = [ \"Foo\" ]", &err);
  EXPECT_EQ(
      "All listed frameworks names must not include any\npath component and "
      "have \".framework\" extension.",
      err.help_text());

  // A second Err, so the help text of the first reading cannot be mistaken for that of this one.
  Err pch_err;
  Read("precompiled_header = \"//a.h\"", &pch_err);
  EXPECT_EQ(
      "You need to specify a string that the compiler will match against\n"
      "the #include lines rather than a QB-style file name.\n",
      pch_err.help_text());
}

TEST_F(ConfigValuesGeneratorTest, FirstBadVariableInReadingOrderWins) {
  // ldflags comes after cflags, inputs after rustenv, frameworks after
  // externs: the earlier one is reported and the later one is never read.
  Err err;
  // The text sets ldflags first, yet cflags is read first, so the order in the build file does not
  // matter.
  Read(R"(
    ldflags = 1
    cflags = 2
  )",
       &err);
  ASSERT_TRUE(err.has_error());
  // The value 2 belongs to cflags.
  EXPECT_EQ("2", TextAtError(err));
  // The flag is still false because Run returned before it looked ldflags up.
  EXPECT_FALSE(file_scope()->FindOwnValue("ldflags")->used);

  Err later_err;
  Read(R"(
    frameworks = [ "Foo" ]
    externs = 3
  )",
       &later_err);
  ASSERT_TRUE(later_err.has_error());
  EXPECT_EQ("This is not a list.", later_err.message());
  // The location is the externs value, although the bad frameworks list stands above it.
  EXPECT_EQ("3", TextAtError(later_err));
}

TEST_F(ConfigValuesGeneratorTest, ExternWithoutCrateNameOrPathIsAnError) {
  struct Case {
    const char* source;
    const char* message;
  };
  // The last row lacks both parts and shows that crate_name is the one reported then.
  const Case kCases[] = {
      {"externs = [ { path = \"libserde.rlib\" } ]",
       "This externs entry has no crate_name."},
      {"externs = [ { crate_name = \"serde\" } ]",
       "This externs entry has no path."},
      {"externs = [ {} ]", "This externs entry has no crate_name."},
  };
  for (const Case& c : kCases) {
    Err err;
    Read(c.source, &err);
    ASSERT_TRUE(err.has_error()) << c.source;
    EXPECT_EQ(c.message, err.message()) << c.source;
    // The help text is the same whichever part is missing.
    EXPECT_EQ(
        "Every scope in \"externs\" must set both \"crate_name\" and "
        "\"path\".",
        err.help_text());
  }

  // The error is at the bad entry, and no later variable is read.
  Err err;
  // The first entry is complete, so the error has to come from the second one; frameworks holds a
  // good value and could only stay unused because the reading stopped.
  Read(R"(
    externs = [
      { crate_name = "a"  path = "liba.rlib" },
      { crate_name = "b" },
    ]
    frameworks = [ "Foo.framework" ]
  )",
       &err);
  ASSERT_TRUE(err.has_error());
  // The location is the start of the entry's own scope, and the compared text runs to the end of
  // that line, comma included.
  EXPECT_EQ("{ crate_name = \"b\" },", TextAtError(err));
  EXPECT_FALSE(file_scope()->FindOwnValue("frameworks")->used);
}

TEST_F(ConfigValuesGeneratorTest,
       ExternEntryValuesFromEnclosingScopesDoNotCount) {
  // The entry scope sees "path" of the file scope, but only what the entry
  // sets itself makes up the extern.
  Err err;
  Read(R"(
    path = "outer.rlib"
    externs = [ { crate_name = "a" } ]
  )",
       &err);
  ASSERT_TRUE(err.has_error());
  // The entry's crate_name is found, so only path is named as missing.
  EXPECT_EQ("This externs entry has no path.", err.message());
}

TEST_F(ConfigValuesGeneratorTest, StringListsAppendToExistingValues) {
  // Read is not used here because it always starts from an empty ConfigValues, while this test
  // needs one that already holds a flag.
  Scope scope(settings());
  EXPECT_EQ("", Run("cflags = [ \"-b\" ]", &scope));
  ConfigValues values;
  values.cflags().push_back("-a");
  Err err;
  // The directory is passed directly, so the scope needs no SetSourceDir call.
  ConfigValuesGenerator generator(&values, &scope, SourceDir("//base/"), &err);
  generator.Run();
  EXPECT_FALSE(err.has_error());
  // The old flag stays in front and the new one follows it.
  EXPECT_EQ(std::vector<std::string>({"-a", "-b"}), values.cflags());
}

}  // namespace
