#include "ide/json_project_writer.h"

#include <memory>
#include <string>
#include <vector>

#include "base/command_line.h"
#include "base/files/file_util.h"
#include "base/json/json_parser.h"
#include "base/values.h"
#include "description/query_test_util.h"
#include "gtest/gtest.h"
#include "lang/err.h"
#include "model/target.h"
#include "run/builder.h"

namespace {

constexpr char kTree[] = R"qb(group("app") {
  deps = [ "//lib:a" ]
  data_deps = [ "//lib:data" ]
}
group("zzz") {
}
)qb";

constexpr char kLib[] = R"qb(group("a") {
  public_deps = [ ":b" ]
}
group("b") {
  deps = [ ":c(//tc:other)" ]
}
group("c") {
}
group("data") {
}
)qb";

class JsonProjectWriterTest : public testing::Test {
 protected:
  JsonProjectWriterTest() {
    // The descriptions read the list switches of the process command line;
    // gen is given none.
    static const char* const kArgv[] = {"qb"};
    CommandLine::Init(1, kArgv);
  }

  std::unique_ptr<GenericValue> Write(const std::string& filters) {
    Err err;
    EXPECT_TRUE(JsonProjectWriter::Run(
        &run_.setup().build_settings(), run_.setup().builder(),
        run_.setup().scheduler(), "project.json", "", "", filters, true, &err))
        << err.message();
    std::string text;
    EXPECT_TRUE(
        ReadWholeFile(run_.tree().SystemPath("out/project.json"), &text));
    return JsonReader::Read(text);
  }

  static std::vector<std::string> TargetKeys(const GenericValue& document) {
    std::vector<std::string> keys;
    const GenericValue* targets = nullptr;
    if (!document.FindByPath("targets", &targets)) return keys;
    for (const auto& entry : targets->GetDict()) keys.push_back(entry.first);
    return keys;
  }

  QueryTestRun run_;
};

TEST_F(JsonProjectWriterTest, FiltersTakePublicAndPrivateDepsOnly) {
  ASSERT_TRUE(run_.Run({{"BUILD.qb", kTree}, {"lib/BUILD.qb", kLib}}))
      << run_.output();
  struct Case {
    std::string filters;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"", {"//:app", "//:zzz", "//lib:a", "//lib:b", "//lib:c",
            "//lib:c(//tc:other)", "//lib:data"}},
      {"//:app", {"//:app", "//lib:a", "//lib:b", "//lib:c(//tc:other)"}},
      {"//lib:a;//lib:data",
       {"//lib:a", "//lib:b", "//lib:c(//tc:other)", "//lib:data"}},
      {"//lib/*", {"//lib:a", "//lib:b", "//lib:c", "//lib:c(//tc:other)",
                   "//lib:data"}},
      {"//nothing:*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filters);
    std::unique_ptr<GenericValue> document = Write(c.filters);
    ASSERT_TRUE(document);
    EXPECT_EQ(c.keys, TargetKeys(*document));
    const GenericValue* toolchain = nullptr;
    ASSERT_TRUE(
        document->FindByPath("build_settings.default_toolchain", &toolchain));
    EXPECT_EQ(c.keys.empty() ? "" : "//tc:default", toolchain->GetString());
  }
}

TEST_F(JsonProjectWriterTest, BadFilterFails) {
  ASSERT_TRUE(run_.Run({{"BUILD.qb", kTree}, {"lib/BUILD.qb", kLib}}))
      << run_.output();
  Err err;
  EXPECT_FALSE(JsonProjectWriter::Run(
      &run_.setup().build_settings(), run_.setup().builder(),
      run_.setup().scheduler(), "project.json", "", "", "//a/*:b", true, &err));
  EXPECT_TRUE(err.has_error());
}

TEST_F(JsonProjectWriterTest, SortTargetsByName) {
  ASSERT_TRUE(run_.Run({{"BUILD.qb", kTree}, {"lib/BUILD.qb", kLib}}))
      << run_.output();
  std::vector<const Target*> targets =
      run_.setup().builder().GetAllGeneratedTargets();
  SortTargetsByName(&targets);
  std::vector<std::string> names;
  for (const Target* target : targets) names.push_back(target->label().name());
  EXPECT_EQ(
      (std::vector<std::string>{"a", "app", "b", "c", "c", "data", "zzz"}),
            names);
}

}  // namespace
