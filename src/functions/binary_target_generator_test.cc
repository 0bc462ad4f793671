/*
 * Feeds short build files through RunFile, which hands back the error as text, with "" standing
 * for success, and compares the outcome with exact expectations. After a successful run the tests
 * read the fields of target(); after a failing one they look at the message, and one test also
 * reads the help text from err_. The larger sets of inputs sit in tables that a loop runs row by
 * row. Relative names in the inputs resolve against //foo/, so "a.cc" is expected back as
 * //foo/a.cc.
 */
#include "functions/binary_target_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "functions/target_generator_test_util.h"
#include "lang/scope.h"
#include "model/target.h"
#include "model/test_with_scope.h"

namespace {

class BinaryTargetGeneratorTest : public TargetGeneratorTest {};

// Puts a space after every path, the last one included, so expected strings end in a space and an
// empty list gives "". One string comparison then covers the number, the order and the spelling of
// the files.
std::string Paths(const std::vector<SourceFile>& files) {
  std::string out;
  for (const SourceFile& file : files) out += file.value() + " ";
  return out;
}

// Sets the variables together in one target, so the checks also show that reading one does not
// disturb another.
TEST_F(BinaryTargetGeneratorTest, ReadsTheBinaryVariables) {
  ASSERT_EQ("", RunFile(R"qb(static_library("lib") {
  output_name = "mylib"
  output_prefix_override = true
  output_dir = "//out/Debug/libs"
  output_extension = "lib"
  sources = [ "a.cc", "a.h", "b.c", "c.o", "exports.def" ]
  public = [ "a.h" ]
  friend = [ "//friends/*" ]
  check_includes = false
  configs = [ ":cfg" ]
  deps = [ ":dep" ]
  public_deps = [ ":pub" ]
  allow_circular_includes_from = [ ":pub", ":dep" ]
  complete_static_lib = true
  cflags = [ "-O2" ]
})qb"));
  const Target* t = target();
  ASSERT_TRUE(t);
  EXPECT_EQ(OutputType::StaticLibrary, t->output_type());
  EXPECT_EQ("mylib", t->output_name());
  EXPECT_TRUE(t->output_prefix_override());
  // The input has no trailing slash; the stored directory gains one.
  EXPECT_EQ("//out/Debug/libs/", t->output_dir().value());
  EXPECT_EQ("lib", t->output_extension());
  EXPECT_TRUE(t->output_extension_set());
  // The list keeps the written order, and the object and .def files stay in it next to the
  // compiled sources.
  EXPECT_EQ("//foo/a.cc //foo/a.h //foo/b.c //foo/c.o //foo/exports.def ",
            Paths(t->sources()));
  const SourceFileTypeSet& types = t->source_types_used();
  // The kinds come from the extensions: .cc gives Cpp, .h Header, .c C, .o Object and .def Def.
  // Rust stays unset because no .rs file is listed, and a mix with .rs would have been refused.
  EXPECT_TRUE(types.Get(SourceFileKind::Cpp));
  EXPECT_TRUE(types.Get(SourceFileKind::Header));
  EXPECT_TRUE(types.Get(SourceFileKind::C));
  EXPECT_TRUE(types.Get(SourceFileKind::Object));
  EXPECT_TRUE(types.Get(SourceFileKind::Def));
  EXPECT_FALSE(types.Get(SourceFileKind::Rust));
  // Writing "public" at all switches this flag off, after which just the listed headers count as
  // public.
  EXPECT_FALSE(t->all_headers_public());
  EXPECT_EQ("//foo/a.h ", Paths(t->public_headers()));
  ASSERT_EQ(1u, t->friends().size());
  // The friend entry is kept as a pattern, and Describe gives back its written form with the
  // wildcard.
  EXPECT_EQ("//friends/*", t->friends()[0].Describe());
  EXPECT_FALSE(t->check_includes());
  ASSERT_EQ(1u, t->configs().size());
  // ":cfg" is resolved against the directory of the build file, which makes it //foo:cfg.
  EXPECT_EQ("//foo:cfg", t->configs()[0].label.GetUserVisibleName(false));
  // ":pub" comes from public_deps and ":dep" from deps, so a label in either list is accepted
  // here. The Errors test shows that data_deps alone is not enough.
  EXPECT_EQ(2u, t->allow_circular_includes_from().size());
  EXPECT_TRUE(t->complete_static_lib());
  // The target's own flags land in its config values, apart from the configs it names by label.
  EXPECT_EQ(std::vector<std::string>{"-O2"}, t->config_values().cflags());
}

// Fixes what a target holds when its block is empty, the baseline from which the other tests
// depart.
TEST_F(BinaryTargetGeneratorTest, Defaults) {
  ASSERT_EQ("", RunFile("executable(\"e\") {}"));
  const Target* t = target();
  ASSERT_TRUE(t);
  EXPECT_EQ(OutputType::Executable, t->output_type());
  EXPECT_TRUE(t->output_name().empty());
  // A null directory stands for "not set"; there is no default path stored in the target.
  EXPECT_TRUE(t->output_dir().is_null());
  EXPECT_FALSE(t->output_extension_set());
  EXPECT_TRUE(t->all_headers_public());
  EXPECT_TRUE(t->check_includes());
  // No sources and no crate root: a C-family target.
  EXPECT_TRUE(t->source_types_used().empty());
  // A Rust target without crate_name takes the target's name, which would be "e" here. An empty
  // name shows that the Rust steps did not fill anything in.
  EXPECT_TRUE(t->rust_values().crate_name.empty());
}

// Separates a variable set to an empty value from one that is absent. The three variables differ
// in this: an empty output_dir equals an absent one, while an empty output_extension or public
// list has a meaning of its own.
TEST_F(BinaryTargetGeneratorTest, EmptyValues) {
  ASSERT_EQ("", RunFile("shared_library(\"s\") {\n  output_dir = \"\"\n"
                        "  output_extension = \"\"\n  public = []\n}"));
  const Target* t = target();
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->output_dir().is_null());
  // The extension is "" whether it was written that way or never set, so this flag is what tells
  // the two apart. Code that tests the string alone would lose the difference.
  EXPECT_TRUE(t->output_extension_set());
  EXPECT_EQ("", t->output_extension());
  // An empty list still counts as written, so no header is public, whereas leaving "public" out
  // makes all of them public.
  EXPECT_FALSE(t->all_headers_public());
  EXPECT_TRUE(t->public_headers().empty());
}

// Each row is a complete build file with the one error it must give. Errors about a value point at
// that value, or at the offending list entry: the second ":c" in configs is at 2:21. Errors about
// the target as a whole, such as mixed languages or a missing crate root, point at the call, 1:1.
// "Assignment had no effect." marks a variable that the target type did not read, so those rows
// pin down which types read which variables.
TEST_F(BinaryTargetGeneratorTest, Errors) {
  struct {
    const char* source;
    // Line and column come before the message, both counted from 1. In the first row the second
    // line is two spaces, the 11 letters of output_name, then " = ", which puts the value 1 at
    // column 17, hence "2:17".
    const char* error;
  } cases[] = {
      {"executable(\"a\") {\n  output_name = 1\n}",
       "2:17: This is not a string."},
      {"executable(\"a\") {\n  output_prefix_override = 1\n}",
       "2:28: This is not a boolean."},
      {"executable(\"a\") {\n  output_dir = 1\n}",
       "2:16: This is not a string."},
      {"executable(\"a\") {\n  output_dir = \"//src/\"\n}",
       "2:16: File is not inside output directory."},
      {"executable(\"a\") {\n  output_dir = \"//out/Debug/../Release\"\n}",
       "2:16: File is not inside output directory."},
      {"executable(\"a\") {\n  output_extension = 1\n}",
       "2:22: This is not a string."},
      {"executable(\"a\") {\n  sources = \"a.cc\"\n}",
       "2:13: This is not a list."},
      {"static_library(\"a\") {\n  sources = [ \"a.cc\", \"readme.txt\" ]\n}",
       "2:23: Only source, header, and object files belong in the sources "
       "of a static_library. //foo/readme.txt is not one of the valid "
       "types."},
      {"source_set(\"a\") {\n  sources = [ \"noext\" ]\n}",
       "2:15: Only source, header, and object files belong in the sources "
       "of a source_set. //foo/noext is not one of the valid types."},
      {"executable(\"a\") {\n  public = \"a.h\"\n}",
       "2:12: This is not a list."},
      {"executable(\"a\") {\n  friend = [ 1 ]\n}",
       "2:14: This is not a string."},
      {"executable(\"a\") {\n  check_includes = \"no\"\n}",
       "2:20: This is not a boolean."},
      {"executable(\"a\") {\n  configs = [ \":c\", \":c\" ]\n}",
       "2:21: Duplicate item in list"},
      {"executable(\"a\") {\n  data_deps = [ \":d\" ]\n"
       "  allow_circular_includes_from = [ \":d\" ]\n}",
       "3:34: Label not in deps."},
      {"executable(\"a\") {\n  deps = [ \":d\" ]\n"
       "  allow_circular_includes_from = [ \":d\", \":d\" ]\n}",
       "3:42: Duplicate item in list"},
      {"static_library(\"a\") {\n  complete_static_lib = 1\n}",
       "2:25: This is not a boolean."},
      // Only a static library reads complete_static_lib.
      {"shared_library(\"a\") {\n  complete_static_lib = true\n}",
       "2:25: Assignment had no effect."},
      {"executable(\"a\") {\n  sources = [ \"a.cc\", \"b.rs\" ]\n}",
       "1:1: More than one language used in target sources."},
      {"executable(\"a\") {\n  sources = [ \"a.cc\", \"b.go\" ]\n}",
       "1:1: More than one language used in target sources."},
      {"executable(\"a\") {\n  sources = [ \"a.cc\" ]\n"
       "  crate_root = \"a.rs\"\n}",
       "1:1: More than one language used in target sources."},
      {"executable(\"a\") {\n  sources = [ \"a.rs\", \"b.rs\" ]\n}",
       "1:1: Missing \"crate_root\" and missing \"main.rs\" in sources."},
      {"rust_library(\"a\") {\n  sources = [ \"main.rs\", \"util.rs\" ]\n}",
       "1:1: Missing \"crate_root\" and missing \"lib.rs\" in sources."},
      {"shared_library(\"a\") {\n  sources = [ \"lib.rs\" ]\n}",
       "1:1: Must set \"crate_type\" on a Rust \"shared_library\"."},
      {"loadable_module(\"a\") {\n  sources = [ \"lib.rs\" ]\n}",
       "1:1: Must set \"crate_type\" on a Rust \"shared_library\"."},
      {"rust_library(\"a\") {\n  sources = [ \"lib.rs\" ]\n"
       "  crate_type = \"lib\"\n}",
       "3:16: Inadmissible crate type \"lib\"."},
      {"rust_library(\"a\") {\n  sources = [ \"lib.rs\" ]\n"
       "  crate_type = 1\n}",
       "3:16: This is not a string."},
      {"rust_library(\"a\") {\n  sources = [ \"lib.rs\" ]\n"
       "  crate_name = 1\n}",
       "3:16: This is not a string."},
      {"rust_library(\"a\") {\n  crate_root = 1\n}",
       "2:16: This is not a string."},
      {"rust_library(\"a\") {\n  sources = [ \"lib.rs\" ]\n"
       "  aliased_deps = [ \":x\" ]\n}",
       "3:18: This is not a scope."},
      {"rust_library(\"a\") {\n  sources = [ \"lib.rs\" ]\n"
       "  aliased_deps = {\n    x = 1\n  }\n}",
       "4:9: Dependency is not a string."},
      // A Rust source set reads no crate variable.
      {"source_set(\"a\") {\n  sources = [ \"lib.rs\" ]\n"
       "  crate_name = \"x\"\n}",
       "3:16: Assignment had no effect."},
      // Nor does a C-family target.
      {"source_set(\"a\") {\n  sources = [ \"a.cc\" ]\n"
       "  crate_type = \"rlib\"\n}",
       "3:16: Assignment had no effect."},
  };
  for (const auto& c : cases) {
    // Prints the row's build file with a failure; the line of the check below is the same for
    // every row and would not tell them apart.
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.error, RunFile(c.source));
  }
}

// The text returned by RunFile does not include the help, so it is checked here through err_. Each
// run has to be followed by its own check, since err_ describes the latest run.
TEST_F(BinaryTargetGeneratorTest, ErrorHelpTexts) {
  EXPECT_NE("", RunFile("executable(\"a\") {\n  data_deps = [ \":d\" ]\n"
                        "  allow_circular_includes_from = [ \":d\" ]\n}"));
  // The help shows the resolved label: ":d" from the input appears as //foo:d.
  EXPECT_EQ(
      "The label \"//foo:d\"\nwas not in the deps of this target. "
      "allow_circular_includes_from only allows\ntargets present in the "
      "deps.",
      err_.help_text());

  EXPECT_NE("", RunFile("executable(\"a\") {\n  sources = [ \"a.cc\", "
                        "\"b.rs\" ]\n}"));
  EXPECT_EQ(
      "Mixed sources are not allowed, unless they are compilation-compatible "
      "(e.g. Objective C and C++).",
      err_.help_text());

  // Shared by two different errors: a shared library without any crate_type, and a crate_type that
  // is not in the list.
  const char kCrateTypeHelp[] =
      "\"crate_type\" must be one of \"bin\", \"cdylib\", \"dylib\", or "
      "\"proc-macro\", \"rlib\", \"staticlib\".";
  EXPECT_NE("", RunFile("shared_library(\"a\") {\n  sources = [ \"lib.rs\" "
                        "]\n}"));
  EXPECT_EQ(kCrateTypeHelp, err_.help_text());
  EXPECT_NE("", RunFile("rust_library(\"a\") {\n  sources = [ \"lib.rs\" ]\n"
                        "  crate_type = \"lib\"\n}"));
  EXPECT_EQ(kCrateTypeHelp, err_.help_text());

  // This error carries no help. The run before it did have one, so the check would also catch help
  // text left over from an earlier run.
  EXPECT_NE("", RunFile("rust_library(\"a\") {\n  sources = [ \"a.rs\", "
                        "\"b.rs\" ]\n}"));
  EXPECT_EQ("", err_.help_text());
}

TEST_F(BinaryTargetGeneratorTest, CompatibleLanguagesMix) {
  ASSERT_EQ("", RunFile("executable(\"a\") {\n  sources = [ \"a.mm\", "
                        "\"b.cc\", \"c.m\", \"d.S\", \"e.rc\" ]\n}"));
  ASSERT_TRUE(target());
  EXPECT_TRUE(target()->source_types_used().Get(SourceFileKind::ObjCpp));
  EXPECT_TRUE(target()->source_types_used().Get(SourceFileKind::Cpp));
}

// Covers how the crate values are settled when no error occurs. A written crate_root is used as
// given; otherwise a lone source is the root, and among several it is main.rs for an executable or
// lib.rs for a library. In the first row main.rs is chosen although util.rs comes before it.
TEST_F(BinaryTargetGeneratorTest, RustCrates) {
  struct {
    const char* source;
    const char* crate_root;
    // The target's name unless crate_name is set, as in the row that expects "renamed".
    const char* crate_name;
    // Auto is expected where the input has no crate_type. The shared_library and loadable_module
    // rows set one because they fail without it.
    RustCrateType crate_type;
  } cases[] = {
      {"executable(\"e\") {\n  sources = [ \"util.rs\", \"main.rs\" ]\n}",
       "//foo/main.rs", "e", RustCrateType::Auto},
      // A single source is the root whatever its name.
      {"rust_library(\"r\") {\n  sources = [ \"foo.rs\" ]\n}", "//foo/foo.rs",
       "r", RustCrateType::Auto},
      {"rust_library(\"r\") {\n  sources = [ \"a.rs\", \"lib.rs\" ]\n"
       "  crate_name = \"renamed\"\n}",
       "//foo/lib.rs", "renamed", RustCrateType::Auto},
      // A crate root alone makes a Rust target.
      {"rust_proc_macro(\"m\") {\n  crate_root = \"src/m.rs\"\n"
       "  crate_type = \"proc-macro\"\n}",
       "//foo/src/m.rs", "m", RustCrateType::ProcMacro},
      {"shared_library(\"s\") {\n  sources = [ \"lib.rs\" ]\n"
       "  crate_type = \"dylib\"\n}",
       "//foo/lib.rs", "s", RustCrateType::Dylib},
      {"static_library(\"s\") {\n  sources = [ \"lib.rs\" ]\n"
       "  crate_type = \"staticlib\"\n}",
       "//foo/lib.rs", "s", RustCrateType::Staticlib},
      {"executable(\"e\") {\n  sources = [ \"main.rs\" ]\n"
       "  crate_type = \"bin\"\n}",
       "//foo/main.rs", "e", RustCrateType::Bin},
      {"loadable_module(\"l\") {\n  sources = [ \"lib.rs\" ]\n"
       "  crate_type = \"cdylib\"\n}",
       "//foo/lib.rs", "l", RustCrateType::Cdylib},
      {"rust_library(\"r\") {\n  sources = [ \"lib.rs\" ]\n"
       "  crate_type = \"rlib\"\n}",
       "//foo/lib.rs", "r", RustCrateType::Rlib},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // Unlike the loop in Errors, a failure here ends the whole test, because the checks below read
    // a target that a failed run would not have supplied.
    ASSERT_EQ("", RunFile(c.source));
    const Target* t = target();
    ASSERT_TRUE(t);
    // Holds even for the rust_proc_macro row, which has no sources: its crate root is enough to
    // record the Rust kind.
    EXPECT_TRUE(t->source_types_used().Get(SourceFileKind::Rust));
    EXPECT_EQ(c.crate_root, t->rust_values().crate_root.value());
    EXPECT_EQ(c.crate_name, t->rust_values().crate_name);
    EXPECT_EQ(c.crate_type, t->rust_values().crate_type);
  }
}

// The result is keyed by dependency, with the alias as the value, so one dependency can hold a
// single alias. Here zeta and alpha both name ":dep".
TEST_F(BinaryTargetGeneratorTest, AliasedDepsKeepTheFirstName) {
  ASSERT_EQ("", RunFile(R"qb(rust_library("r") {
  sources = [ "lib.rs" ]
  aliased_deps = {
    zeta = ":dep"
    alpha = ":dep"
    other = "//bar"
  }
})qb"));
  ASSERT_TRUE(target());
  const std::map<Label, std::string>& aliased =
      target()->rust_values().aliased_deps;
  // Three aliases over two distinct labels leave two entries.
  ASSERT_EQ(2u, aliased.size());
  // First means first by name, not by place in the file: zeta is written earlier, yet alpha is
  // kept.
  EXPECT_EQ("alpha", aliased.at(setup_.MakeLabel("//foo/", "dep")));
  // "//bar" has no target part, so the last directory name is used and the label becomes
  // //bar:bar.
  EXPECT_EQ("other", aliased.at(setup_.MakeLabel("//bar/", "bar")));
}

}  // namespace
