/*
 * Checks the help texts of the built-in variables, the target variables and the functions: which
 * entries or how many the tables hold, and whether each short and long help has the expected form.
 * The free functions at the top do the text work. One cuts the title off a long help, one derives
 * a variable's title from its short help, and one walks the lines below the title. The tests loop
 * over the tables, naming the current entry in a trace so that a failure in a helper can be tied
 * to it.
 */
#include "functions/variables.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "functions/function_table.h"
#include "gtest/gtest.h"

namespace {

// The text up to the first newline.
std::string FirstLine(std::string_view text) {
  // Without a newline, find gives npos and substr then takes the whole text.
  return std::string(text.substr(0, text.find('\n')));
}

// The title a long help must open with: the short help without the leading
// "[...] " tag of its summary, and with a plain blank after the colon.
std::string ExpectedTitle(std::string_view name, std::string_view help_short) {
  // For "foo: [string] Bar." this leaves " [string] Bar."; the steps below drop the blank and the
  // nine bytes of "[string] ", and the result is "foo: Bar.". Without a colon, npos + 1 wraps to 0
  // and the whole text counts as the summary.
  std::string_view summary = help_short.substr(help_short.find(':') + 1);
  if (summary.starts_with(" "))
    summary.remove_prefix(1);
  else if (summary.starts_with("\xC2\xA0"))
    summary.remove_prefix(2);
  if (summary.starts_with("[")) {
    // An opening bracket with no "] " after it is no tag, so such a summary stays whole.
    size_t close = summary.find("] ");
    if (close != std::string_view::npos) summary.remove_prefix(close + 2);
  }
  return std::string(name) + ": " + std::string(summary);
}

// The layout the help printer relies on: a title, an empty line, then body
// lines that are empty or indented, and section headings at column 0 that
// are each followed by an empty line.
void ExpectHelpLayout(std::string_view text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  // A final newline adds no empty last line: "a\n\nb\n" gives "a", "" and "b". Text without one
  // still yields its last line, since the end then falls on the text's size.
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  // Reading the second line below needs this to be fatal. It ends only this function; the caller
  // goes on with its next entry.
  ASSERT_GE(lines.size(), 3u) << text;
  EXPECT_EQ("", lines[1]) << "no empty line after the title";
  EXPECT_TRUE(text.ends_with("\n")) << "the last line has no newline";
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_FALSE(line.ends_with(" ")) << "trailing blank: \"" << line << "\"";
    // Only a blank counts as indent, so a line starting with a tab is taken for a heading.
    if (line.empty() || line[0] == ' ') continue;
    // A heading.
    ASSERT_LT(i + 1, lines.size()) << "heading at the end: " << line;
    EXPECT_EQ("", lines[i + 1]) << "no empty line after heading " << line;
  }
}

TEST(VariablesTest, TablesAreBuiltOnceWithEveryName) {
  struct Case {
    const char* table;
    // A function pointer rather than a map reference, so that the loop can call the getter
    // repeatedly and compare what comes back.
    const VariableInfoMap& (*get)();
    std::set<std::string> names;
  };
  const Case cases[] = {
      {"built-in",
       &GetBuiltinVariables,
       {"current_cpu", "current_os", "current_toolchain", "default_toolchain",
        "host_cpu", "host_os", "invoker", "python_path", "qb_version",
        "root_build_dir", "root_gen_dir", "root_out_dir", "target_cpu",
        "target_gen_dir", "target_name", "target_os", "target_out_dir"}},
      {"target",
       &GetTargetVariables,
       {"aliased_deps",
        "all_dependent_configs",
        "allow_circular_includes_from",
        "arflags",
        "args",
        "asmflags",
        "assert_no_deps",
        "bundle_contents_dir",
        "bundle_deps_filter",
        "bundle_executable_dir",
        "bundle_resources_dir",
        "bundle_root_dir",
        "cflags",
        "cflags_c",
        "cflags_cc",
        "cflags_objc",
        "cflags_objcc",
        "check_includes",
        "code_signing_args",
        "code_signing_outputs",
        "code_signing_script",
        "code_signing_sources",
        "complete_static_lib",
        "configs",
        "contents",
        "crate_name",
        "crate_root",
        "crate_type",
        "data",
        "data_deps",
        "data_keys",
        "defines",
        "depfile",
        "deps",
        "externs",
        "framework_dirs",
        "frameworks",
        "friend",
        "include_dirs",
        "inputs",
        "ldflags",
        "lib_dirs",
        "libs",
        "metadata",
        "output_conversion",
        "output_dir",
        "output_extension",
        "output_name",
        "output_prefix_override",
        "outputs",
        "partial_info_plist",
        "pool",
        "precompiled_header",
        "precompiled_header_type",
        "precompiled_source",
        "product_type",
        "public",
        "public_configs",
        "public_deps",
        "rebase",
        "response_file_contents",
        "script",
        "sources",
        "testonly",
        "visibility",
        "walk_keys",
        "write_runtime_deps",
        "xcode_extra_attributes",
        "xcode_test_application_name"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const VariableInfoMap& map = c.get();
    // Compares addresses: both calls must return the same map object, not equal copies.
    EXPECT_EQ(&map, &c.get());
    std::set<std::string> names;
    for (const auto& [name, info] : map) names.insert(std::string(name));
    EXPECT_EQ(c.names, names);
    // A second call finds the map filled and leaves it alone.
    EXPECT_EQ(c.names.size(), c.get().size());
  }
  // A variable added or removed needs its name in the list above and its table's number here
  // changed.
  EXPECT_EQ(17u, GetBuiltinVariables().size());
  EXPECT_EQ(69u, GetTargetVariables().size());
}

// An entry left empty or a title that drifted from its summary shows up
// here, whichever table it is in.
TEST(VariablesTest, EveryVariableHasBothHelpsInTheConventions) {
  // Titles that are not the summary without its tag.
  const std::string kCflagsTitle = "cflags*: Flags passed to the C compiler.";
  const std::vector<std::pair<std::string, std::string>> kSpecialTitles = {
      {"args", "args: (target variable) Arguments passed to an action."},
      {"cflags", kCflagsTitle},
      {"cflags_c", kCflagsTitle},
      {"cflags_cc", kCflagsTitle},
      {"cflags_objc", kCflagsTitle},
      {"cflags_objcc", kCflagsTitle},
  };
  for (const VariableInfoMap* map :
       {&GetBuiltinVariables(), &GetTargetVariables()}) {
    for (const auto& [name, info] : *map) {
      SCOPED_TRACE(std::string(name));
      // Null must stop the test before a string_view is made from the pointer. An entry never
      // filled holds empty texts, passes here, and fails at the prefix and title checks below.
      ASSERT_NE(nullptr, info.help_short);
      ASSERT_NE(nullptr, info.help);
      std::string_view short_help = info.help_short;
      EXPECT_EQ(std::string::npos, short_help.find('\n'));
      // One short help has a no-break space, two bytes in UTF-8, after its colon. Its long help
      // must still have a plain blank there.
      std::string separator = name == "assert_no_deps" ? ":\xC2\xA0" : ": ";
      EXPECT_TRUE(short_help.starts_with(std::string(name) + separator))
          << short_help;
      // Something must follow the separator; a bare "name: " fails.
      EXPECT_GT(short_help.size(), name.size() + separator.size());

      std::string title = ExpectedTitle(name, short_help);
      for (const auto& [special, special_title] : kSpecialTitles) {
        if (name == special) title = special_title;
      }
      EXPECT_EQ(title, FirstLine(info.help));
      ExpectHelpLayout(info.help);
    }
  }
}

TEST(VariablesTest, FlagVariablesShareTheOrderingSection) {
  const char* const kWithOrdering[] = {
      "all_dependent_configs", "arflags",        "asmflags",
      "cflags",                "cflags_c",       "cflags_cc",
      "cflags_objc",           "cflags_objcc",   "configs",
      "defines",               "framework_dirs", "frameworks",
      "include_dirs",          "ldflags",        "lib_dirs",
      "libs",                  "public_configs",
  };
  const VariableInfoMap& map = GetTargetVariables();
  // The newlines at both ends let only a whole line at column 0 match, with an empty line after
  // it, and not the same words inside a paragraph.
  const std::string ordering = "\nOrdering of flags and values\n\n";
  std::string shared;
  for (const char* name : kWithOrdering) {
    SCOPED_TRACE(name);
    std::string_view help = map.at(name).help;
    size_t at = help.find(ordering);
    // Fatal because substr throws when it starts at npos.
    ASSERT_NE(std::string_view::npos, at);
    // The section runs to the next heading or the end; every copy is one
    // text.
    size_t end = help.find("\nExample", at + ordering.size());
    // The search for the end starts past the heading. With the heading at 100 and "\nExample" at
    // 600, the section is the 500 characters from 100 on.
    std::string section(help.substr(at, end == std::string_view::npos
                                            ? std::string_view::npos
                                            : end - at));
    // The first name's section becomes the reference for the names after it.
    if (shared.empty()) shared = section;
    EXPECT_EQ(shared, section);
  }
  // Equal copies could all be cut short alike, so the text itself is checked for its sixth item.
  EXPECT_NE(std::string::npos, shared.find("6. The \"public_configs\""));
  // The five cflags variables share the whole text.
  EXPECT_EQ(map.at("cflags").help, map.at("cflags_objcc").help);
}

TEST(FunctionHelpTest, EveryFunctionHasBothHelpsInTheConventions) {
  const BuiltinFunctionTable::Map& table = BuiltinFunctionTable::Get();
  EXPECT_EQ(46u, table.size());
  size_t targets = 0;
  for (const auto& [name, info] : table) {
    SCOPED_TRACE(std::string(name));
    if (info.is_target) ++targets;
    ASSERT_NE(nullptr, info.help_short);
    ASSERT_NE(nullptr, info.help) << "no long help";
    std::string_view short_help = info.help_short;
    // Unlike the variables, functions have no exceptions here: a plain blank follows the colon,
    // and any tag in the short help stays in the title.
    EXPECT_TRUE(short_help.starts_with(std::string(name) + ": "));
    EXPECT_EQ(std::string::npos, short_help.find('\n'));
    // The title repeats the short help exactly.
    EXPECT_EQ(std::string(short_help), FirstLine(info.help));
    ExpectHelpLayout(info.help);
  }
  // Counted over the whole table, so a function whose is_target flag changes fails here even when
  // the table's size stays the same.
  EXPECT_EQ(15u, targets);
}

}  // namespace
