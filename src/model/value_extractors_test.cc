/*
 * Checks the list readers for what they write to the output, which element an error points at, and
 * what is left behind after a failure. The fixture builds list values whose elements carry parse
 * nodes with known line numbers, so an error's line identifies its element. The tests run from
 * plain conversions through duplicate detection, including entries held before the call, to paths
 * resolved against a source root. An `err` that has received an error is replaced before it is
 * passed to another reader.
 */
#include "model/value_extractors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/err.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/token.h"
#include "lang/value.h"
#include "model/build_settings.h"

namespace {

// The directory that relative paths and labels in these tests resolve against: "x.cc" is
// "//p/x.cc" and ":a" is "//p:a".
const SourceDir kP("//p/");
// The toolchain given to labels that don't name one.
const Label kGcc(SourceDir("//tc/"), "gcc");

// Builds list values whose element i has its origin on line i + 1, so tests
// can tell which element an error was placed at.
class ExtractorTest : public testing::Test {
 protected:
  // Gives the value a fresh literal node on the given line. The value holds a plain pointer to it
  // while nodes_ owns it, so values must not be used after the fixture is gone. The node's text is
  // the same whatever the value holds; the line is what tells nodes apart.
  Value At(int line, Value value) {
    nodes_.push_back(std::make_unique<LiteralNode>(
        Token(Location(nullptr, line, 1, 0), TokenType::STRING, "\"x\"")));
    value.set_origin(nodes_.back().get());
    return value;
  }

  Value List(std::vector<Value> elements) {
    // The list itself has no origin; just its elements get one. Numbering restarts at 1 for each
    // list, so elements at the same position in two lists share a line number.
    Value list(nullptr, ValueType::kList);
    for (size_t i = 0; i < elements.size(); i++) {
      list.list_value().push_back(
          At(static_cast<int>(i) + 1, std::move(elements[i])));
    }
    return list;
  }

  // The values are made without an origin, and List() then gives them their lines.
  Value Strings(const std::vector<std::string>& texts) {
    std::vector<Value> elements;
    for (const std::string& text : texts)
      elements.push_back(Value(nullptr, text));
    return List(std::move(elements));
  }

  static Value Int(int64_t i) { return Value(nullptr, i); }
  static Value Str(const char* s) { return Value(nullptr, s); }

  BuildSettings build_settings_;

 private:
  // Held by unique_ptr so that growing the vector moves the pointers and not the nodes, whose
  // addresses the values already hold.
  std::vector<std::unique_ptr<LiteralNode>> nodes_;
};

TEST_F(ExtractorTest, NotAListLeavesOutputUnchanged) {
  Value not_list = At(9, Str("a"));
  std::vector<std::string> strings = {"kept"};
  std::vector<SourceFile> files = {SourceFile("//kept.cc")};
  std::vector<SourceDir> dirs = {SourceDir("//kept/")};
  LabelTargetVector labels(1);
  UniqueVector<Label> unique;
  UniqueVector<LabelConfigPair> configs;
  std::vector<LabelPattern> patterns(1);

  // One error per reader, so that a reader which reports nothing can't be covered by the message
  // of an earlier one.
  std::vector<Err> errs(7);
  EXPECT_FALSE(ExtractListOfStringValues(not_list, &strings, &errs[0]));
  EXPECT_FALSE(ExtractListOfRelativeFiles(&build_settings_, not_list, kP,
                                          &files, &errs[1]));
  ExtractListOfRelativeDirs(&build_settings_, not_list, kP, &dirs, &errs[2]);
  EXPECT_FALSE(ExtractListOfLabels(&build_settings_, not_list, kP, kGcc,
                                   &labels, &errs[3]));
  EXPECT_FALSE(ExtractListOfUniqueLabels(&build_settings_, not_list, kP, kGcc,
                                         &unique, &errs[4]));
  EXPECT_FALSE(ExtractListOfUniqueConfigLabels(&build_settings_, not_list, kP,
                                               kGcc, &configs, &errs[5]));
  EXPECT_FALSE(ExtractListOfLabelPatterns(&build_settings_, not_list, kP,
                                          &patterns, &errs[6]));
  for (const Err& err : errs) {
    EXPECT_EQ("This is not a list.", err.message());
    EXPECT_EQ(9, err.location().line_number());
  }
  // The outputs that started with one entry still have one, so no reader resized or appended
  // before it checked the type.
  EXPECT_EQ(1u, strings.size());
  EXPECT_EQ(1u, files.size());
  EXPECT_EQ(1u, dirs.size());
  EXPECT_EQ(1u, labels.size());
  EXPECT_EQ(1u, patterns.size());
}

TEST_F(ExtractorTest, EmptyList) {
  Err err;
  // Starts filled, so the check below shows that an empty list replaces the old contents instead
  // of leaving them.
  std::vector<SourceFile> files = {SourceFile("//dropped.cc")};
  EXPECT_TRUE(
      ExtractListOfRelativeFiles(&build_settings_, List({}), kP, &files, &err));
  EXPECT_TRUE(files.empty());
  LabelTargetVector labels;
  EXPECT_TRUE(
      ExtractListOfLabels(&build_settings_, List({}), kP, kGcc, &labels, &err));
  EXPECT_TRUE(labels.empty());
  EXPECT_FALSE(err.has_error());
}

TEST_F(ExtractorTest, StringValues) {
  Err err;
  // The entry already present must survive, because this reader appends.
  std::vector<std::string> out = {"first"};
  EXPECT_TRUE(ExtractListOfStringValues(Strings({"a", "b"}), &out, &err));
  EXPECT_EQ((std::vector<std::string>{"first", "a", "b"}), out);

  out.clear();
  EXPECT_FALSE(ExtractListOfStringValues(List({Str("a"), Int(1), Str("c")}),
                                         &out, &err));
  EXPECT_EQ("This is not a string.", err.message());
  EXPECT_EQ(2, err.location().line_number());
  EXPECT_EQ((std::vector<std::string>{"a"}), out);
}

TEST_F(ExtractorTest, RelativeFiles) {
  Err err;
  std::vector<SourceFile> out;
  // Three forms of path: "x.cc" lands in "//p/", "../y.h" climbs one level to the root, and
  // "//z/w.cc" ignores the current directory.
  EXPECT_TRUE(ExtractListOfRelativeFiles(
      &build_settings_, Strings({"x.cc", "../y.h", "//z/w.cc"}), kP, &out,
      &err));
  ASSERT_EQ(3u, out.size());
  EXPECT_EQ("//p/x.cc", out[0].value());
  EXPECT_EQ("//y.h", out[1].value());
  EXPECT_EQ("//z/w.cc", out[2].value());

  EXPECT_FALSE(ExtractListOfRelativeFiles(
      &build_settings_, Strings({"x.cc", "sub/", "y.cc"}), kP, &out, &err));
  EXPECT_EQ("File path ends in a slash.", err.message());
  EXPECT_EQ(2, err.location().line_number());
}

TEST_F(ExtractorTest, RelativeDirsResolveEveryElement) {
  Err err;
  std::vector<SourceDir> out;
  ExtractListOfRelativeDirs(&build_settings_,
                            List({Str("a"), Str(""), Str("//b"), Int(4)}), kP,
                            &out, &err);
  // The error that remains is that of the last bad element.
  EXPECT_EQ("This is not a string.", err.message());
  EXPECT_EQ(4, err.location().line_number());
  // Four slots for four elements, so positions in the output can be matched to the list; the bad
  // ones are null at indexes 1 and 3.
  ASSERT_EQ(4u, out.size());
  EXPECT_EQ("//p/a/", out[0].value());
  EXPECT_TRUE(out[1].is_null());
  EXPECT_EQ("//b/", out[2].value());
  EXPECT_TRUE(out[3].is_null());
}

TEST_F(ExtractorTest, Labels) {
  Err err;
  LabelTargetVector out;
  // ":a" takes its directory from kP. "//b" has no name part and takes the last directory
  // component, giving "//b:b". Both get kGcc.
  Value list = Strings({":a", "//b"});
  EXPECT_TRUE(
      ExtractListOfLabels(&build_settings_, list, kP, kGcc, &out, &err));
  ASSERT_EQ(2u, out.size());
  EXPECT_EQ("//p:a(//tc:gcc)", out[0].label.GetUserVisibleName(true));
  EXPECT_EQ("//b:b(//tc:gcc)", out[1].label.GetUserVisibleName(true));
  // Compared as pointers: the pair must refer to the element's own node, not to an equal one.
  EXPECT_EQ(list.list_value()[0].origin(), out[0].origin);
  EXPECT_EQ(list.list_value()[1].origin(), out[1].origin);
  EXPECT_EQ(nullptr, out[0].ptr);

  // A non-string element fails the string check, not the label resolution.
  EXPECT_FALSE(ExtractListOfLabels(&build_settings_, List({Str(":a"), Int(1)}),
                                   kP, kGcc, &out, &err));
  EXPECT_EQ("This is not a string.", err.message());
  EXPECT_EQ(2, err.location().line_number());

  // Needed because the call above left an error. The reader tests has_error() after each label, so
  // with the old error it would stop at ":a" and return the old message.
  err = Err();
  EXPECT_FALSE(ExtractListOfLabels(&build_settings_, Strings({":a", ":"}), kP,
                                   kGcc, &out, &err));
  EXPECT_EQ("This doesn't specify a dependency.", err.message());
  EXPECT_EQ(2, err.location().line_number());
}

TEST_F(ExtractorTest, UniqueConfigLabelsRejectDuplicates) {
  struct Case {
    std::vector<std::string> labels;
    int duplicate_line;  // 0 when the list is accepted.
    // The line of the first occurrence, used when the list is rejected.
    int previous_line;
  } cases[] = {
      {{":a", ":b"}, 0, 0},
      {{":a", ":b", ":a"}, 3, 1},
      // Both name the same label.
      {{":a", "//p:a"}, 2, 1},
      {{":a", "//p:a(//tc:gcc)"}, 2, 1},
      // Another toolchain is another label.
      {{":a", "//p:a(//tc:clang)"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.labels.back());
    Err err;
    // Fresh for each case, so a duplicate can come from the case's own list alone.
    UniqueVector<LabelConfigPair> out;
    Value list = Strings(c.labels);
    bool ok = ExtractListOfUniqueConfigLabels(&build_settings_, list, kP, kGcc,
                                              &out, &err);
    if (c.duplicate_line == 0) {
      ASSERT_TRUE(ok) << err.message();
      ASSERT_EQ(c.labels.size(), out.size());
      // Accepted cases have two labels, so index 1 exists. It also shows that the second entry
      // keeps its own element and not the first one's.
      EXPECT_EQ(list.list_value()[1].origin(), out[1].origin);
      EXPECT_EQ(nullptr, out[1].ptr);
      continue;
    }
    // A fatal failure here returns from the test function, so the remaining cases would not run.
    ASSERT_FALSE(ok);
    EXPECT_EQ("Duplicate item in list", err.message());
    EXPECT_EQ("", err.help_text());
    EXPECT_EQ(c.duplicate_line, err.location().line_number());
    // Guards the indexing below, which would read past the end if no sub-error had been added.
    ASSERT_EQ(1u, err.sub_errs().size());
    EXPECT_EQ("This was the previous definition.", err.sub_errs()[0].message());
    EXPECT_EQ(c.previous_line, err.sub_errs()[0].location().line_number());
  }
}

TEST_F(ExtractorTest, UniqueLabelsAppendToExistingEntries) {
  Err err;
  UniqueVector<Label> labels;
  // Built with kGcc because the lists below resolve to that toolchain; without it "//r" would be a
  // different label and no duplicate.
  labels.PushBack(Label(SourceDir("//q/"), "q", kGcc.dir(), kGcc.name()));
  labels.PushBack(Label(SourceDir("//r/"), "r", kGcc.dir(), kGcc.name()));
  EXPECT_TRUE(ExtractListOfUniqueLabels(&build_settings_, Strings({":a"}), kP,
                                        kGcc, &labels, &err));
  ASSERT_EQ(3u, labels.size());
  EXPECT_EQ("//p:a(//tc:gcc)", labels[2].GetUserVisibleName(true));

  // A repeat of an entry from this list points at its element, although the
  // output did not start empty.
  EXPECT_FALSE(ExtractListOfUniqueLabels(
      &build_settings_, Strings({":b", ":c", ":b"}), kP, kGcc, &labels, &err));
  EXPECT_EQ(3, err.location().line_number());
  ASSERT_EQ(1u, err.sub_errs().size());
  EXPECT_EQ(1, err.sub_errs()[0].location().line_number());

  // An entry held before the call has no element in the list: the previous
  // definition carries no location rather than pointing at an unrelated or
  // missing element.
  err = Err();
  // "//r" resolves to the label at index 1, which is below the size at the start of this call, so
  // the entry predates the list.
  EXPECT_FALSE(ExtractListOfUniqueLabels(&build_settings_, Strings({"//r"}), kP,
                                         kGcc, &labels, &err));
  EXPECT_EQ(1, err.location().line_number());
  ASSERT_EQ(1u, err.sub_errs().size());
  EXPECT_TRUE(err.sub_errs()[0].location().IsNull());
}

TEST_F(ExtractorTest, UniqueConfigLabelsEarlierEntryKeepsItsOrigin) {
  Err err;
  UniqueVector<LabelConfigPair> configs;
  Value first = Strings({":x", ":y"});
  ASSERT_TRUE(ExtractListOfUniqueConfigLabels(&build_settings_, first, kP, kGcc,
                                              &configs, &err));
  // The second list repeats ":y"; the previous definition is where the first
  // list wrote it.
  Value second = Strings({":z", ":y"});
  // ":x" and ":y" hold indexes 0 and 1 when this call starts. ":z" is appended at 2, then ":y" is
  // found at 1, below the starting size of 2, so the origin stored in the pair is used.
  EXPECT_FALSE(ExtractListOfUniqueConfigLabels(&build_settings_, second, kP,
                                               kGcc, &configs, &err));
  EXPECT_EQ(2, err.location().line_number());
  ASSERT_EQ(1u, err.sub_errs().size());
  // One range shows that the stored origin was passed to the sub-error; a null origin would leave
  // it without a location.
  ASSERT_EQ(1u, err.sub_errs()[0].ranges().size());
  EXPECT_EQ(first.list_value()[1].origin()->Range().begin(),
            err.sub_errs()[0].location());
}

TEST_F(ExtractorTest, LabelPatterns) {
  Err err;
  std::vector<LabelPattern> out;
  EXPECT_TRUE(ExtractListOfLabelPatterns(
      &build_settings_, Strings({"//a/*", "//b:*"}), kP, &out, &err));
  ASSERT_EQ(2u, out.size());
  EXPECT_EQ("//a/*", out[0].Describe());
  EXPECT_EQ("//b:*", out[1].Describe());

  // In "//b*" the star is only part of a directory name, which patterns don't allow. "//c:*" after
  // it isn't parsed.
  EXPECT_FALSE(ExtractListOfLabelPatterns(
      &build_settings_, Strings({"//a/*", "//b*", "//c:*"}), kP, &out, &err));
  EXPECT_EQ("'*' must match full directories in a label pattern.",
            err.message());
  EXPECT_EQ(2, err.location().line_number());
  // The output was sized for the whole list before parsing, so it has three slots although the
  // second pattern failed.
  ASSERT_EQ(3u, out.size());
  EXPECT_EQ("//a/*", out[0].Describe());
}

TEST_F(ExtractorTest, ResolvesAgainstSourceRoot) {
  // A system path inside the source root takes its "//" form.
  build_settings_.set_root_path("/src");
  Err err;
  std::vector<SourceFile> files;
  // "/src/a/b.cc" loses the root "/src" and becomes "//a/b.cc"; "/other/c.cc" lies outside the
  // root and stays a system path.
  EXPECT_TRUE(ExtractListOfRelativeFiles(
      &build_settings_, Strings({"/src/a/b.cc", "/other/c.cc"}), kP, &files,
      &err));
  ASSERT_EQ(2u, files.size());
  EXPECT_EQ("//a/b.cc", files[0].value());
  EXPECT_EQ("/other/c.cc", files[1].value());
}

}  // namespace
