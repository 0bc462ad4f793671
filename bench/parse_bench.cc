// Throughput of reading build files: tokenizing alone, and tokenizing plus
// parsing (with comment attachment), over one large generated build file.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/parse_tree.h"
#include "lang/parser.h"
#include "lang/token.h"
#include "lang/tokenizer.h"

namespace {

// A floor, not an exact size: whole targets are appended until the text reaches it, so the result
// ends at or slightly above 12 MiB.
constexpr size_t kMinimumBytes = 12 * 1024 * 1024;

// One target in the style of a large real tree: comment lines, long source
// and dependency lists, conditions with else-if chains, calls, accessors and
// suffix comments.
void AppendTarget(int n, std::string* out) {
  // Writes the text of target n and its config. The text is only tokenized and parsed here, never
  // run, so names such as is_linux or invoker need no definition and the files listed need not
  // exist.
  static const char* const kTypes[] = {"static_library", "source_set",
                                       "executable", "shared_library"};
  const std::string id = std::to_string(n);
  const std::string name = "component_" + id;
  std::string& s = *out;
  s += "# Library number " + id + " of the generated tree. It collects the\n";
  s += "# sources of one component and the dependencies it links against.\n";
  // The target type cycles with n: target 6 takes index 6 % 4 = 2 and becomes an executable.
  s += std::string(kTypes[n % 4]) + "(\"" + name + "\") {\n";
  s += "  sources = [\n";
  for (int i = 0; i < 12; ++i) {
    // The stem has no closing quote; the next two lines complete it as a .cc and a .h entry, so
    // twelve rounds give 24 sources.
    std::string file = "    \"src/" + name + "/file_" + std::to_string(i);
    s += file + ".cc\",\n";
    s += file + ".h\",\n";
  }
  s += "  ]\n";
  s += "  deps = [\n";
  s += "    \":" + name + "_config\",  # Local settings.\n";
  // Dependencies name the six following numbers: target 5 lists component_6 in group_1 up to
  // component_11 in group_6.
  for (int i = 1; i <= 6; ++i) {
    s += "    \"//components/group_" + std::to_string(i) + ":component_" +
         std::to_string(n + i) + "\",\n";
  }
  s += "    \"//third_party/zlib\",\n";
  s += "  ]\n";
  s += "  if (is_linux && !is_chromeos) {\n";
  s += "    defines = [ \"COMPONENT_" + id + "_LINUX=1\", \"USE_X11\" ]\n";
  s += "    libs += [ \"dl\", \"pthread\" ]\n";
  s += "  } else if (is_win || target_cpu == \"x86\") {\n";
  s += "    defines = [ \"COMPONENT_" + id + "_WIN=1\" ]\n";
  s += "  } else {\n";
  s += "    cflags -= [ \"-Wno-unused\" ]\n";
  s += "  }\n";
  s += "  configs += [ \"//build/config:warnings\" ]  # Strict warnings.\n";
  s += "  output_name = \"component_\" + target_name\n";
  s += "  testonly = invoker.testonly\n";
  s += "  visibility = [ \"//components/*\" ]\n";
  s += "  data = [ rebase_path(\"data/" + id + ".json\", root_build_dir) ]\n";
  s += "  first_source = sources[0]\n";
  s += "  enabled = defined(invoker.enabled) && invoker.enabled != false\n";
  s += "  count = " + id + " + 7 - 3\n";
  s += "}\n\n";
  s += "config(\"" + name + "_config\") {\n";
  s += "  include_dirs = [ \"include\", \"$root_gen_dir/" + name + "\" ]\n";
  s += "}\n\n";
  // Targets 0, 10, 20 and so on also bring a loop with a nested block. The ${name} inside is plain
  // text to C++ and reaches the tokenizer as written.
  if (n % 10 == 0) {
    s += "foreach(name, [ \"a\", \"b\", \"c\" ]) {\n";
    s += "  group(\"group_" + id + "_${name}\") {\n";
    s += "    public_deps = [ \":" + name + "\" ]\n";
    s += "  }\n";
    s += "}\n\n";
  }
}

// The text is built on the first call and never freed, so the returned reference stays valid until
// the process ends.
const std::string& BuildFileText() {
  static const std::string* text = [] {
    auto* s = new std::string;
    // The extra 4096 bytes leave room for the target that crosses the minimum, so the text is not
    // moved to a larger buffer at the very end.
    s->reserve(kMinimumBytes + 4096);
    s->append("# Generated build file for measuring the parser.\n\n");
    s->append("import(\"//build/config/components.qbi\")\n\n");
    for (int n = 0; s->size() < kMinimumBytes; ++n) AppendTarget(n, s);
    return s;
  }();
  return *text;
}

// Both benchmarks share this one file and fetch it before their timed loop, which keeps generating
// the text out of the measured time.
InputFile* BenchInputFile() {
  static InputFile* file = [] {
    auto* f = new InputFile("//bench/BUILD.qb");
    f->SetContents(BuildFileText());
    return f;
  }();
  return file;
}

void BM_Tokenize(benchmark::State& state) {
  InputFile* file = BenchInputFile();
  for (auto _ : state) {
    Err err;
    std::vector<Token> tokens = Tokenizer::ReadTokens(file, &err);
    // The text is never empty, so an empty token list counts as a failure even without an error.
    if (err.has_error() || tokens.empty()) {
      state.SkipWithError("tokenizing failed");
      return;
    }
    benchmark::DoNotOptimize(tokens.data());
  }
  // Bytes per iteration times iterations lets the library report a rate in bytes per second. A
  // failed run returns earlier and reports none.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(file->contents().size()));
}
BENCHMARK(BM_Tokenize)->Unit(benchmark::kMillisecond);

void BM_TokenizeAndParse(benchmark::State& state) {
  InputFile* file = BenchInputFile();
  for (auto _ : state) {
    Err err;
    std::vector<Token> tokens = Tokenizer::ReadTokens(file, &err);
    std::unique_ptr<BlockNode> root = Parser::ParseFile(tokens, &err);
    // One check covers both steps, because the tokenizer and the parser report into the same err.
    if (err.has_error() || !root) {
      state.SkipWithError("parsing failed");
      return;
    }
    benchmark::DoNotOptimize(root.get());
    // The input-file store keeps every tree for the whole run, so freeing
    // one is not part of reading a file.
    state.PauseTiming();
    // The tree points into the tokens, so it is released before them.
    root.reset();
    tokens.clear();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(file->contents().size()));
}
BENCHMARK(BM_TokenizeAndParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
