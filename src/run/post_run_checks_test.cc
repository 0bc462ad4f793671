#include "run/post_run_checks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lang/err.h"
#include "model/label.h"
#include "model/target.h"
#include "model/test_with_scope.h"
#include "run/builder.h"
#include "run/builder_record.h"

namespace {

// Records filed by hand, as a run that stopped half-way leaves them.
class ReportUnresolvedItemsTest : public testing::Test {
 protected:
  ReportUnresolvedItemsTest() : builder_(nullptr) {}

  // The target record of //foo:<name>, created when new.
  BuilderRecord* Record(const char* name) {
    Err err;
    BuilderRecord* record = builder_.GetOrCreateRecord(
        setup_.MakeLabel("//foo/", name), nullptr, ItemType::Target, &err);
    EXPECT_TRUE(record) << err.message();
    return record;
  }

  // The record of //foo:<name>, defined and to be generated.
  BuilderRecord* Defined(const char* name) {
    BuilderRecord* record = Record(name);
    record->set_item(setup_.MakeTarget("//foo/", name, OutputType::Group));
    record->set_should_generate(true);
    return record;
  }

  // The report, or "" when there is none.
  std::string Report() {
    Err err;
    if (ReportUnresolvedItems(builder_, &err)) return std::string();
    return err.message() + "|" + err.help_text();
  }

  TestWithScope setup_;
  Builder builder_;
};

TEST_F(ReportUnresolvedItemsTest, NothingUnresolved) {
  Defined("a")->set_resolved(true);
  // Unresolved but not wanted.
  BuilderRecord* unwanted = Record("unwanted");
  unwanted->AddDep(Record("missing"));
  EXPECT_EQ("", Report());
}

TEST_F(ReportUnresolvedItemsTest, UndefinedDependencies) {
  // Made out of label order: the lines still come in label order.
  BuilderRecord* b = Defined("b");
  b->AddDep(Record("z_missing"));
  b->AddDep(Defined("defined"));
  b->AddDep(Record("c_missing"));
  Defined("a")->AddDep(Record("m_missing"));

  EXPECT_EQ(
      "Unresolved dependencies.|"
      "//foo:a(//toolchain:default)\n"
      "  needs //foo:m_missing(//toolchain:default)\n"
      "//foo:b(//toolchain:default)\n"
      "  needs //foo:c_missing(//toolchain:default)\n"
      "//foo:b(//toolchain:default)\n"
      "  needs //foo:z_missing(//toolchain:default)\n",
      Report());
}

TEST_F(ReportUnresolvedItemsTest, Cycle) {
  BuilderRecord* a = Defined("a");
  BuilderRecord* b = Defined("b");
  a->AddDep(b);
  b->AddDep(a);
  EXPECT_EQ("Dependency cycle:|  //foo:a ->\n  //foo:b ->\n  //foo:a\n",
            Report());
}

TEST_F(ReportUnresolvedItemsTest, SelfCycle) {
  BuilderRecord* a = Defined("a");
  a->AddDep(a);
  EXPECT_EQ("Dependency cycle:|  //foo:a ->\n  //foo:a\n", Report());
}

TEST_F(ReportUnresolvedItemsTest, UnexplainedUnresolvedItems) {
  // Everything wanted is defined, nothing is missing from what is wanted,
  // and there is no cycle: only an internal fault leaves this.
  BuilderRecord* a = Defined("a");
  BuilderRecord* b = Record("b");
  b->set_item(setup_.MakeTarget("//foo/", "b", OutputType::Group));
  b->AddDep(Record("missing"));
  a->AddDep(b);
  Defined("c")->AddDep(b);

  EXPECT_EQ(
      "|I have no idea what went wrong, but these are unresolved, possibly "
      "due to an\ninternal error:\n\"//foo:a\"\n\"//foo:c\"",
      Report());
}

}  // namespace
