// The serial head of a run over a large tree: the root build file, which
// holds one group depending on every library and application, is parsed and
// run on one thread before any other file can start. Measured here apart
// from the rest of the run: tokenizing plus parsing, and running the parsed
// file as the loader does (a build file's scope with an item collector).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "functions/install.h"
#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/parse_tree.h"
#include "lang/parser.h"
#include "lang/scope.h"
#include "lang/source_dir.h"
#include "lang/token.h"
#include "lang/tokenizer.h"
#include "model/build_settings.h"
#include "model/item.h"
#include "model/label.h"
#include "model/settings.h"

namespace {

// The root file of a generated tree of `libs` libraries and `apps`
// applications, in the shape the tree generator writes.
std::string RootFileText(int libs, int apps) {
  std::string s = "group(\"default\") {\n  deps = [\n";
  char line[64];
  for (int i = 0; i < libs; ++i) {
    std::snprintf(line, sizeof(line), "    \"//libs/lib%05d\",\n", i);
    s += line;
  }
  for (int i = 0; i < apps; ++i) {
    std::snprintf(line, sizeof(line), "    \"//apps/app%04d\",\n", i);
    s += line;
  }
  s += "  ]\n}\n";
  return s;
}

InputFile* RootInputFile(int libs) {
  auto* file = new InputFile("//BUILD.qb");
  file->SetContents(RootFileText(libs, libs / 100));
  return file;
}

// Tokenizes and parses `file`; null on a failure. The tokens
// go into `tokens`, which the tree points into.
std::unique_ptr<BlockNode> ParseRootFile(InputFile* file,
                                         std::vector<Token>* tokens, Err* err) {
  *tokens = Tokenizer::ReadTokens(file, err);
  std::unique_ptr<BlockNode> root = Parser::ParseFile(*tokens, err);
  if (err->has_error()) root.reset();
  return root;
}

// The settings of a default toolchain "//build/toolchain:gcc" over the
// source root "/src" with the build directory "//out/".
struct RunSettings {
  RunSettings() : settings(&build_settings, std::string()) {
    build_settings.set_root_path("/src");
    build_settings.set_build_dir(SourceDir("//out/"));
    Label toolchain(SourceDir("//build/toolchain/"), "gcc");
    settings.set_toolchain_label(toolchain);
    settings.set_default_toolchain_label(toolchain);
  }
  BuildSettings build_settings;
  Settings settings;
};

void BM_ParseRootFile(benchmark::State& state) {
  InputFile* file = RootInputFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Err err;
    std::vector<Token> tokens;
    std::unique_ptr<BlockNode> root = ParseRootFile(file, &tokens, &err);
    if (!root) {
      state.SkipWithError("parsing failed");
      return;
    }
    benchmark::DoNotOptimize(root.get());
    // The input-file store keeps every tree for the whole run.
    state.PauseTiming();
    root.reset();
    tokens.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ParseRootFile)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_RunRootFile(benchmark::State& state) {
  InstallBuiltinFunctions();
  InputFile* file = RootInputFile(static_cast<int>(state.range(0)));
  Err err;
  std::vector<Token> tokens;
  std::unique_ptr<BlockNode> root = ParseRootFile(file, &tokens, &err);
  if (!root) {
    state.SkipWithError("parsing failed");
    return;
  }
  RunSettings run;
  for (auto _ : state) {
    auto scope = std::make_unique<Scope>(run.settings.base_config());
    scope->SetSourceDir(SourceDir("//"));
    ItemVector items;
    scope->SetItemCollector(&items);
    root->Evaluate(scope.get(), &err);
    if (!err.has_error()) scope->ReportUnusedValue(&err);
    if (err.has_error() || items.size() != 1) {
      state.SkipWithError("running failed");
      return;
    }
    // The builder takes the items; the scope dies after the file's trace.
    state.PauseTiming();
    items.clear();
    scope.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RunRootFile)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
