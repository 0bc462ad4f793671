/*
 * Generates small build trees and checks the compilation database made from them. Each fixture
 * test calls Run() first, because All() and Render() read the resolved targets which that leaves
 * in `run_`. Tests of the text render it into a string and mostly parse it back with Parse(), so
 * JSON escapes are undone before comparing. Tests of selection, rewriting and failure go through
 * CompileCommandsWriter::Run() instead and look at out/compile_commands.json in the run's tree.
 */
#include "ide/compile_commands_writer.h"

#include <sys/stat.h>

#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/files/file_util.h"
#include "base/json/json_parser.h"
#include "base/values.h"
#include "description/query_test_util.h"
#include "gtest/gtest.h"
#include "lang/err.h"
#include "model/label.h"
#include "model/target.h"
#include "model/target_walk.h"
#include "run/builder.h"

namespace {

// A toolchain whose compilers show every flag list, and a literal "$".
constexpr char kToolchain[] = R"(toolchain("default") {
  tool("cc") {
    command = "cc {{defines}} {{include_dirs}} {{cflags}} {{cflags_c}} {{cflags_cc}} -c {{source}} -o {{output}} \$C"
    outputs = [ "{{source_out_dir}}/{{target_output_name}}.{{source_name_part}}.o" ]
  }
  tool("cxx") {
    command = "c++ {{defines}} {{cflags_c}} {{cflags_cc}} -c {{source}} -o {{output}} {{label_name}}"
    outputs = [ "{{source_out_dir}}/{{target_output_name}}.{{source_name_part}}.o" ]
  }
  tool("alink") {
    command = "ar {{output}} {{inputs}}"
    outputs = [ "{{target_out_dir}}/lib{{target_output_name}}.a" ]
  }
  tool("stamp") {
    command = "touch {{output}}"
  }
}
)";

// One parsed entry. A key missing from the JSON leaves its field empty, so the test fails on the
// comparison instead of on a null value.
struct Entry {
  std::string file;
  std::string directory;
  std::string command;
};

// Text that is not a JSON list records a failure and gives an empty vector, but does not stop the
// caller. A test that indexes the result has to assert its size first.
std::vector<Entry> Parse(const std::string& text) {
  std::vector<Entry> entries;
  std::unique_ptr<GenericValue> root = JsonReader::Read(text);
  EXPECT_TRUE(root && root->is_list()) << text;
  if (!root || !root->is_list()) return entries;
  for (const GenericValue& item : root->GetList()) {
    Entry entry;
    const GenericValue* value = nullptr;
    if (item.FindByPath("file", &value)) entry.file = value->GetString();
    if (item.FindByPath("directory", &value))
      entry.directory = value->GetString();
    if (item.FindByPath("command", &value)) entry.command = value->GetString();
    entries.push_back(entry);
  }
  return entries;
}

class CompileCommandsWriterTest : public testing::Test {
 protected:
  bool Run(const std::map<std::string, std::string>& files) {
    std::map<std::string, std::string> all = files;
    // Set after the copy, so this toolchain wins over any tc/BUILD.qb in `files`.
    all["tc/BUILD.qb"] = kToolchain;
    return run_.Run(all);
  }

  // Entries come out in the order of `targets`. Nothing is written to disk, so tests can render
  // any subset of the targets.
  std::string Render(const std::vector<const Target*>& targets) {
    std::string text;
    WriteCompileCommandsJson(&run_.setup().build_settings(), targets,
                             run_.setup().scheduler().worker_pool(), &text);
    return text;
  }

  std::vector<const Target*> All() {
    return run_.setup().builder().GetAllGeneratedTargets();
  }

  // The target pointers from All() come from this run's builder, so they are used only while it
  // lives.
  QueryTestRun run_;
};

// Four sources give two entries: the header c.h and the assembly file d.S get none.
TEST_F(CompileCommandsWriterTest, CommandsAreWhatTheShellRuns) {
  ASSERT_TRUE(Run({{"BUILD.qb", R"(static_library("lib") {
  sources = [ "a.c", "b.cc", "c.h", "d.S" ]
  defines = [ "A=\"b c\"", "D=\$HOME" ]
  include_dirs = [ "inc dir/" ]
  cflags = [ "-O2" ]
  cflags_c = [ "-std=c11" ]
  cflags_cc = [ "-std=c++17" ]
}
)"}})) << run_.output();
  std::vector<Entry> entries = Parse(Render(All()));
  ASSERT_EQ(2u, entries.size());
  const std::string directory = MakeAbsolutePath(run_.tree().root()) + "/out";
  // A define reaches the compiler literally, so the shell's special characters are escaped: the
  // value D=$HOME becomes -DD=\$HOME. The $C from the toolchain's own command stays bare, for the
  // shell to expand. The runs of spaces count too: each flag list brings its own leading space,
  // and an empty one leaves the spaces around it. For b.cc the empty {{cflags_c}} therefore makes
  // three spaces before -std=c++17.
  const Entry expected[] = {
      {"../a.c", directory,
       "cc  -DA=\\\"b\\ c\\\" -DD=\\$HOME  -I../inc\\ dir  -O2  -std=c11  -c "
       "../a.c -o obj/lib.a.o $C"},
      {"../b.cc", directory,
       "c++  -DA=\\\"b\\ c\\\" -DD=\\$HOME   -std=c++17 -c ../b.cc -o "
       "obj/lib.b.o lib"},
  };
  for (size_t i = 0; i < entries.size(); i++) {
    SCOPED_TRACE(expected[i].file);
    EXPECT_EQ(expected[i].file, entries[i].file);
    EXPECT_EQ(expected[i].directory, entries[i].directory);
    EXPECT_EQ(expected[i].command, entries[i].command);
  }
}

// Flag text is looked at eight bytes at a time for what needs unescaping or
// escaping: a byte that does, at any place of a long text, comes out as it
// does at the start.
TEST_F(CompileCommandsWriterTest, SpecialBytesAnywhereInLongFlags) {
  // As written in the build file, where a backslash escapes: the first three stand for a dollar
  // sign, a double quote and a backslash. The fourth is one character of two bytes, both outside
  // ASCII.
  const std::string specials[] = {"\\$", "\\\"", "\\\\", "\xc3\xa9", "<"};
  std::string build;
  for (size_t c = 0; c < std::size(specials); c++) {
    // Pads of 0 to 17 move the special byte through every place of an eight-byte block at least
    // twice, wherever in a block the flag itself begins. Each pad gets a target of its own, named
    // by special and pad, such as s0_17.
    for (size_t pad = 0; pad < 18; pad++) {
      build += "source_set(\"s" + std::to_string(c) + "_" +
               std::to_string(pad) + "\") {\n  sources = [ \"a.c\" ]\n" +
               "  defines = [ \"D" + std::string(pad, 'x') + specials[c] +
               "E\" ]\n}\n";
    }
  }
  ASSERT_TRUE(Run({{"BUILD.qb", build}})) << run_.output();
  std::map<std::string, std::string> defines;
  for (const Target* target : All()) {
    // Rendered alone, a target has exactly one entry, so its define can be filed under its name
    // whatever order All() has.
    std::vector<Entry> entries = Parse(Render({target}));
    ASSERT_EQ(1u, entries.size());
    const std::string& command = entries[0].command;
    size_t begin = command.find("-D");
    ASSERT_NE(std::string::npos, begin) << command;
    // No define here contains a space, so the flag ends at the next one.
    defines[target->label().name()] =
        command.substr(begin, command.find(' ', begin) - begin);
  }
  for (size_t c = 0; c < std::size(specials); c++) {
    // The result for pad 0 is the reference. If it is -DD\$E, pad 2 must give -DDxx\$E: the same
    // escaped tail after two more plain bytes.
    const std::string at_start = defines["s" + std::to_string(c) + "_0"];
    ASSERT_EQ("-DD", at_start.substr(0, 3));
    for (size_t pad = 1; pad < 18; pad++) {
      SCOPED_TRACE(specials[c] + " after " + std::to_string(pad));
      EXPECT_EQ("-DD" + std::string(pad, 'x') + at_start.substr(3),
                defines["s" + std::to_string(c) + "_" + std::to_string(pad)]);
    }
  }
}

// Compares the text byte for byte, which parsing would not do. The group has no sources and must
// leave neither an entry nor a stray comma. The six spaces after "cc" are those around five empty
// flag lists.
TEST_F(CompileCommandsWriterTest, Layout) {
  ASSERT_TRUE(Run({{"BUILD.qb", R"(source_set("one") {
  sources = [ "one.c", "two.c" ]
}
group("nothing") {
}
)"}})) << run_.output();
  std::string text = Render(All());
  const std::string directory = MakeAbsolutePath(run_.tree().root()) + "/out";
  EXPECT_EQ("[\n"
            "  {\n"
            "    \"file\": \"../one.c\",\n"
            "    \"directory\": \"" + directory + "\",\n"
            "    \"command\": \"cc      -c ../one.c -o obj/one.one.o $C\"\n"
            "  },\n"
            "  {\n"
            "    \"file\": \"../two.c\",\n"
            "    \"directory\": \"" + directory + "\",\n"
            "    \"command\": \"cc      -c ../two.c -o obj/one.two.o $C\"\n"
            "  }\n"
            "]\n",
            text);
  // With no entries the brackets remain, so the file is still valid JSON, an empty list.
  EXPECT_EQ("[\n\n]\n", Render({}));
}

TEST_F(CompileCommandsWriterTest, SelectionFollowsEveryKindOfDependency) {
  ASSERT_TRUE(Run({{"BUILD.qb", R"(source_set("foo") {
  sources = [ "foo.c" ]
  deps = [ "//x:private" ]
  public_deps = [ "//x:public" ]
}
source_set("bar") {
  sources = [ "bar.c" ]
  data_deps = [ "//x:data" ]
}
source_set("alone") {
  sources = [ "alone.c" ]
}
)"},
                   {"x/BUILD.qb", R"(foreach(name, [ "private", "public", "data", "foo" ]) {
  source_set(name) {
    sources = [ name + ".c" ]
  }
}
)"}}))
      << run_.output();
  struct Case {
    std::string names;
    std::vector<std::string> files;
  };
  // A name matches in any directory: "foo" selects //:foo and also //x:foo, which nothing depends
  // on. Spaces around names and empty pieces between commas are dropped, so " bar ,," means just
  // bar. A name that matches nothing gives an empty list and no error, while an empty string
  // selects everything, including alone. The files are compared in entry order, not as a set.
  const Case cases[] = {
      {"", {"../alone.c", "../bar.c", "../foo.c", "../x/data.c", "../x/foo.c",
            "../x/private.c", "../x/public.c"}},
      {"foo, bar", {"../bar.c", "../foo.c", "../x/data.c", "../x/foo.c",
                    "../x/private.c", "../x/public.c"}},
      {" bar ,,", {"../bar.c", "../x/data.c"}},
      {"missing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    Err err;
    ASSERT_TRUE(CompileCommandsWriter::Run(
        &run_.setup().build_settings(), run_.setup().builder(),
        run_.setup().scheduler().worker_pool(), c.names, &err));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(
        run_.tree().SystemPath("out/compile_commands.json"), &text));
    std::vector<std::string> files;
    for (const Entry& entry : Parse(text)) files.push_back(entry.file);
    EXPECT_EQ(c.files, files);
  }
}

// Here c is reached from a directly and again through b, and d only through a data dependency. The
// closure includes its roots, so it has four targets, and naming b as a second root adds nothing
// because a already reaches it.
TEST_F(CompileCommandsWriterTest, SelectionClosureVisitsEachTargetOnce) {
  ASSERT_TRUE(Run({{"BUILD.qb", R"(group("a") {
  deps = [ ":b", ":c" ]
}
group("b") {
  deps = [ ":c" ]
}
group("c") {
  data_deps = [ ":d" ]
}
group("d") {
}
)"}}))
      << run_.output();
  const Target* a = run_.FindTarget("//:a(//tc:default)");
  const Target* b = run_.FindTarget("//:b(//tc:default)");
  EXPECT_EQ(4u, DepClosure({a}, {}).size());
  EXPECT_EQ(4u, DepClosure({a, b}, {}).size());
}

// The file is written again only when its text changes: tools that watch
// it, and Ninja's timestamps, see no change otherwise.
TEST_F(CompileCommandsWriterTest, UnchangedFileIsLeftAlone) {
  ASSERT_TRUE(Run({{"BUILD.qb", R"(source_set("a") {
  sources = [ "a.c", "b.c" ]
}
source_set("b") {
  sources = [ "c.c" ]
}
)"}}))
      << run_.output();
  const std::string path = run_.tree().SystemPath("out/compile_commands.json");
  // Returns the inode number of the file after the write. New text is written to a separate file
  // and then put in place, so a rewrite shows as a new inode even where timestamps are too coarse
  // to tell.
  auto write = [&](const std::string& names) {
    Err err;
    EXPECT_TRUE(CompileCommandsWriter::Run(
        &run_.setup().build_settings(), run_.setup().builder(),
        run_.setup().scheduler().worker_pool(), names, &err))
        << err.message();
    struct stat info;
    EXPECT_EQ(0, stat(path.c_str(), &info));
    return info.st_ino;
  };
  // The order matters, as each step is judged against the file the step before left. Going from ""
  // to "a" drops the entry for c.c, so the text changes; repeating the same names does not change
  // it.
  const struct {
    const char* names;
    bool rewritten;
  } cases[] = {
      {"", true}, {"", false}, {"a", true}, {"a", false}, {"", true},
  };
  // Stands for no file yet, so the first write counts as a rewrite.
  ino_t before = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names);
    ino_t now = write(c.names);
    EXPECT_EQ(c.rewritten, now != before);
    before = now;
  }
}

// The failure must show both in the return value and in `err`, with the path in the help text so
// that the user can tell which file was meant.
TEST_F(CompileCommandsWriterTest, WriteFailureNamesTheFile) {
  ASSERT_TRUE(Run({{"BUILD.qb", "group(\"a\") {\n}\n"}})) << run_.output();
  // A directory where the file belongs.
  ASSERT_TRUE(CreateDirectoryTree(
      run_.tree().SystemPath("out/compile_commands.json"), nullptr));
  Err err;
  EXPECT_FALSE(CompileCommandsWriter::Run(
      &run_.setup().build_settings(), run_.setup().builder(),
      run_.setup().scheduler().worker_pool(), "", &err));
  EXPECT_TRUE(err.has_error());
  EXPECT_NE(std::string::npos,
            err.help_text().find("out/compile_commands.json"))
      << err.help_text();
}

// Pairs are taken from left to right and the result is not scanned again, so "$$$$" gives "$$" and
// not "$". A line break after "$" goes together with the indentation that follows it. A "$" that
// starts no known escape stays, at the end of the text or before "{", as variables are not
// expanded here. A backslash means nothing to Ninja and is kept for the shell.
TEST(UnescapeNinjaTextTest, Escapes) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a$$b", "a$b"},
      {"a$ b$:c", "a b:c"},
      {"$$$$", "$$"},
      {"end$", "end$"},
      {"line$\n    next", "linenext"},
      {"${var}", "${var}"},
      {"\\$$HOME", "\\$HOME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, UnescapeNinjaText(c.in));
  }
}

}  // namespace
