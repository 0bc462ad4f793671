/*
 * Builds small trees with QueryTestRun and checks the JSON project made from them. The tests of
 * filters and deps go through JsonProjectWriter::Run() and, where it succeeds, parse
 * out/project.json; the others call the sorting, rendering and streaming functions directly. The
 * text rendered piece by piece is compared with DocumentAsOneValue(), which makes the same
 * document as a single value tree. In each test run_.Run() has to succeed first, because the
 * targets come from the builder of that run.
 */
#include "ide/json_project_writer.h"

#include <memory>
#include <string>
#include <vector>

#include "base/command_line.h"
#include "base/files/file_util.h"
#include "base/json/json_parser.h"
#include "base/json/json_writer.h"
#include "base/values.h"
#include "description/query_test_util.h"
#include "gtest/gtest.h"
#include "lang/err.h"
#include "model/build_settings.h"
#include "model/label.h"
#include "model/settings.h"
#include "model/target.h"
#include "run/builder.h"

namespace {

// The data_deps edge leads to a target that nothing else reaches, and //:zzz stands alone, so a
// filter on //:app tells the edges that are followed from those that are not.
constexpr char kTree[] = R"qb(group("app") {
  deps = [ "//lib:a" ]
  data_deps = [ "//lib:data" ]
}
group("zzz") {
}
)qb";

// The chain runs from a through a public dep to b, and through a private dep to c in //tc:other.
// The file is loaded in the default toolchain too, so there are two targets named c.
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
    // The list switches of ls, refs and desc, given to gen: they must not
    // reach the project's descriptions, whose deps are the target's deps.
    static const char* const kArgv[] = {"qb", "--testonly=true", "--as=output",
                                        "--type=bogus"};
    // The count is that of the entries in kArgv, program name included, and has to change with
    // them.
    CommandLine::Init(4, kArgv);
  }

  // Runs the writer without a script and parses what it left in out/project.json. Each call writes
  // to the same file, so a later call in a test replaces the earlier document. Callers assert that
  // the result is not null before they use it.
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

  // Keys come in the dictionary's own order, which is sorted, so they can be compared with a
  // sorted list. A document that lacks "targets" gives an empty list, just as one with no targets
  // does.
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
  // For //:app the closure follows deps to //lib:a, public_deps to //lib:b and deps to
  // //lib:c(//tc:other); //lib:data is left out because only data_deps leads there. In the third
  // case it is listed because the filter names it. Without a filter every generated target is
  // taken, even the default toolchain's //lib:c, which nothing depends on. A pattern that matches
  // nothing is no error and gives no targets.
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
    // The default toolchain is read from the first selected target, so without targets there is
    // none to name and the string is empty.
    EXPECT_EQ(c.keys.empty() ? "" : "//tc:default", toolchain->GetString());
  }
}

TEST_F(JsonProjectWriterTest, DepsIgnoreTheListSwitchesOfTheCommandLine) {
  // Guards the test itself: without the switches on the command line the checks below would prove
  // nothing.
  ASSERT_TRUE(CommandLine::Current()->HasSwitch("as"));
  ASSERT_TRUE(run_.Run({{"BUILD.qb", kTree}, {"lib/BUILD.qb", kLib}}))
      << run_.output();
  std::unique_ptr<GenericValue> document = Write("");
  ASSERT_TRUE(document);
  // Public, private and data deps are all listed, unlike in the closure of a filter, which skips
  // data deps: //:app shows //lib:data as well. Labels carry their toolchain only when it is not
  // the default one.
  const struct {
    const char* path;
    const char* deps;
  } cases[] = {
      {"//:app", "//lib:a //lib:data"},
      {"//lib:a", "//lib:b"},
      {"//lib:b", "//lib:c(//tc:other)"},
      {"//lib:c", ""},
  };
  const GenericValue* targets = nullptr;
  ASSERT_TRUE(document->FindByPath("targets", &targets));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The label is looked up as one whole key, and it has to be there before `begin` is
    // dereferenced.
    auto [begin, end] = targets->GetDict().EqualRange(c.path);
    ASSERT_NE(begin, end);
    const GenericValue* deps = nullptr;
    std::string joined;
    // A missing "deps" counts as an empty list, which matches the empty string expected for
    // //lib:c.
    if (begin->second->FindByPath("deps", &deps)) {
      for (const GenericValue& dep : deps->GetList())
        joined += (joined.empty() ? "" : " ") + dep.GetString();
    }
    EXPECT_EQ(c.deps, joined);
  }
}

TEST_F(JsonProjectWriterTest, BadFilterFails) {
  ASSERT_TRUE(run_.Run({{"BUILD.qb", kTree}, {"lib/BUILD.qb", kLib}}))
      << run_.output();
  Err err;
  // The pattern has a name after the wildcard and is rejected while the constructor of
  // PendingJsonProject selects the targets. It returns before making its file writer, keeps the
  // error, and Finish() then hands that error to `err` and returns false.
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
  // Only the name part counts, so //lib:a comes before //:app. The two targets named c, one in
  // each toolchain, compare equal and may come in either order, which comparing names alone allows
  // for.
  EXPECT_EQ(
      (std::vector<std::string>{"a", "app", "b", "c", "c", "data", "zzz"}),
            names);
}

// The document as one value tree, written at once: what the file held
// before it was written piece by piece.
std::string DocumentAsOneValue(const BuildSettings* build_settings,
                               std::vector<const Target*> targets,
                               const std::vector<std::string>& inputs) {
  // The sorting, the settings and the descriptions come from the same helpers that the writer
  // uses, so a comparison checks the layout and the text of AppendProjectTargetJson(), not what
  // those helpers return. Sorting comes first, as in StreamJsonProject(), because the front target
  // gives the default toolchain.
  SortTargetsByName(&targets);
  Label default_toolchain;
  if (!targets.empty())
    default_toolchain = targets.front()->settings()->default_toolchain_label();
  GenericValue described(GenericValueType::kDictionary);
  for (const Target* target : targets) {
    described.SetDictEntry(target->label().GetUserVisibleName(
                               target->label().GetToolchainLabel() !=
                               default_toolchain),
                           DescribeProjectTarget(target));
  }
  GenericValue settings =
      ProjectBuildSettings(build_settings, default_toolchain, inputs);
  GenericValue document(GenericValueType::kDictionary);
  document.SetDictEntry("build_settings", std::move(settings));
  document.SetDictEntry("targets", std::move(described));
  std::string text;
  JsonWriter::Options options;
  options.pretty_print = true;
  JsonWriter::Write(document, options, &text);
  // The pretty-printed text already ends in a line break; the file has one more.
  return text + "\n";
}

// Written piece by piece, on worker threads or not, the document is the
// very text of the whole value tree: for no targets, a few, and enough of
// them, in two toolchains, for the workers to take part. The lists gathered
// from dependencies (configs, include_dirs, defines), written straight
// into the text, sit between the other keys as the value tree has them,
// with their escapes, and are left out where the tree has no such key; so
// do the per-source outputs.
TEST_F(JsonProjectWriterTest, PiecesMakeTheWholeDocument) {
  // The loops make 50 source sets, s_0_0 to s_9_4. Those with j equal to 0 carry the configs, and
  // the four others with the same i depend on them publicly: s_3_2 gathers what pub_3 and all_3
  // pass on through s_3_0. Quotes in names and values put the JSON escaping of directly written
  // text to work.
  std::string many = "foreach(i, [ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 ]) {\n"
                     "  foreach(j, [ 0, 1, 2, 3, 4 ]) {\n"
                     "    source_set(\"s_${i}_${j}\") {\n"
                     "      sources = [ \"a_${i}${j}.cc\", \"<b>.c\" ]\n"
                     "      defines = [ \"N=\\\"${i}\\\"\" ]\n"
                     "      public_deps = [ \"//lib:a\" ]\n"
                     "      if (j > 0) {\n"
                     "        public_deps += [ \":s_${i}_0\" ]\n"
                     "      }\n"
                     "      if (j == 0) {\n"
                     "        configs = [ \":own_${i}\" ]\n"
                     "        public_configs = [ \":pub_${i}\" ]\n"
                     "        all_dependent_configs = [ \":all_${i}\" ]\n"
                     "      }\n"
                     "    }\n"
                     "  }\n"
                     "  config(\"own_${i}\") {\n"
                     "    include_dirs = [ \"own<${i}>/\" ]\n"
                     "  }\n"
                     "  config(\"pub_${i}\") {\n"
                     "    include_dirs = [ \"inc_${i}/\", \"//\\\"q\\\"/\" ]\n"
                     "    defines = [ \"P${i}=<\\\"x\\\">\" ]\n"
                     "  }\n"
                     "  config(\"all_${i}\") {\n"
                     "    defines = [ \"ALL_${i}\" ]\n"
                     "  }\n"
                     "}\n"
                     "executable(\"exe\") {\n"
                     "  deps = [ \":s_0_1\", \":s_3_2\" ]\n"
                     "}\n"
                     // Configs passed on by public deps only, one of them
                     // declared by the target too.
                     "source_set(\"p_top\") {\n"
                     "  configs = [ \":own_2\", \":pub_3\" ]\n"
                     "  public_configs = [ \":pub_4\" ]\n"
                     "  public_deps = [ \":p_mid\" ]\n"
                     "  deps = [ \":p_quiet\" ]\n"
                     "}\n"
                     "source_set(\"p_mid\") {\n"
                     "  public_configs = [ \":pub_3\", \":own_5\" ]\n"
                     "  public_deps = [ \":p_low\" ]\n"
                     "}\n"
                     "source_set(\"p_low\") {\n"
                     "  public_configs = [ \":pub_6\" ]\n"
                     "}\n"
                     "source_set(\"p_quiet\") {\n"
                     "  configs = [ \":own_7\" ]\n"
                     "}\n"
                     // Per-source outputs out of order, twice for one
                     // source, outside the build directory, several for
                     // one source, and with escapes.
                     "source_set(\"outputs\") {\n"
                     "  sources = [ \"z.cc\", \"/elsewhere/x.o\", \"a.cc\",\n"
                     "              \"z.cc\", \"/elsewhere/y.cc\", \"q\\\"<1>.cc\" ]\n"
                     "}\n"
                     "action_foreach(\"each\") {\n"
                     "  script = \"//s.py\"\n"
                     "  sources = [ \"q\\\"<2>.idl\", \"b.idl\", \"a.idl\" ]\n"
                     "  outputs = [\n"
                     "    \"$target_gen_dir/{{source_name_part}}.h\",\n"
                     "    \"$root_out_dir/{{source_name_part}}.cc\",\n"
                     "  ]\n"
                     "}\n";
  ASSERT_TRUE(run_.Run({{"BUILD.qb", std::string(kTree) + many},
                        {"lib/BUILD.qb", kLib}}))
      << run_.output();
  const BuildSettings* settings = &run_.setup().build_settings();
  std::vector<const Target*> all =
      run_.setup().builder().GetAllGeneratedTargets();
  // StreamJsonProject() uses the pool from 32 entries on. With fewer, the case of all targets
  // would be rendered on the calling thread and say nothing about the workers.
  ASSERT_GT(all.size(), 50u);
  std::vector<const Target*> other_toolchain;
  for (const Target* target : all) {
    // With the toolchain left off, both targets named c read //lib:c, so both are picked. Their
    // keys in the document differ only by the toolchain suffix.
    if (target->label().GetUserVisibleName(false) == "//lib:c")
      other_toolchain.push_back(target);
  }
  // One path is given twice and one lies outside the root. The duplicate collapses and the outside
  // file is dropped, so two entries remain in gen_input_files.
  const std::vector<std::string> inputs = {
      run_.tree().SystemPath("BUILD.qb"), run_.tree().SystemPath("BUILD.qb"),
      "/elsewhere/file.qb", run_.tree().SystemPath("lib/BUILD.qb")};
  // Three entries stay below the limit for the pool, so they are rendered on the calling thread
  // even when a pool is passed.
  const std::vector<const Target*> few(all.begin(), all.begin() + 3);
  struct Case {
    const char* name;
    std::vector<const Target*> targets;
  };
  // The case without targets has a layout of its own: the empty dictionary still gets a line break
  // after its opening brace.
  const Case cases[] = {
      {"none", {}},
      {"few", few},
      {"all", all},
      {"one name in two toolchains", other_toolchain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string expected = DocumentAsOneValue(settings, c.targets, inputs);
    EXPECT_EQ(expected, RenderJsonProject(settings, c.targets, inputs));
    // Workers may finish in a different order on each attempt; the text must not change with it.
    for (int attempt = 0; attempt < 3; attempt++) {
      EXPECT_EQ(expected,
                RenderJsonProject(settings, c.targets, inputs,
                                  run_.setup().scheduler().worker_pool()));
    }
  }
}

// A taker that stops ends the document there.
TEST_F(JsonProjectWriterTest, StoppedTakerStopsTheDocument) {
  ASSERT_TRUE(run_.Run({{"BUILD.qb", kTree}, {"lib/BUILD.qb", kLib}}))
      << run_.output();
  // The taker accepts the first piece, the head with the build settings, and refuses the second,
  // which is the first target's entry.
  size_t pieces = 0;
  EXPECT_FALSE(StreamJsonProject(
      &run_.setup().build_settings(),
      run_.setup().builder().GetAllGeneratedTargets(), {},
      run_.setup().scheduler().worker_pool(),
      [&pieces](std::string*) { return ++pieces < 2; }));
  // A higher count would mean that another target or the closing text was still offered after the
  // refusal.
  EXPECT_EQ(2u, pieces);
}

}  // namespace
