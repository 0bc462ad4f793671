// Converts arbitrary text as exec_script and read_file do. The first line of
// the input names the conversion ("value", "scope", "json", "trim list
// lines", ...; anything else is refused), the rest is the text converted.
// Functions called from a "scope" text are unknown here, so nothing runs
// outside the process. Errors are fine; crashes and sanitizer reports are
// findings.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/command_line.h"
#include "functions/input_conversion.h"
#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/parse_tree.h"
#include "lang/parser.h"
#include "lang/source_dir.h"
#include "lang/token.h"
#include "lang/tokenizer.h"
#include "lang/value.h"
#include "model/build_settings.h"
#include "model/settings.h"
#include "run/scheduler.h"
#include "util/main_task_loop.h"

namespace {

// What lives for the whole run: the main loop a scheduler needs, the
// settings of a default toolchain, and the call node the values come from.
struct Environment {
  Environment() : settings(&build_settings, "") {
    build_settings.set_build_dir(SourceDir("//out/Debug/"));
    origin_file.SetContents("exec_script(\"fuzz.py\", [], \"value\")");
    Err err;
    origin_tokens = Tokenizer::ReadTokens(&origin_file, &err);
    origin = Parser::ParseSingleExpression(origin_tokens, &err);
    if (!origin) __builtin_trap();
  }

  MainTaskLoop loop;
  BuildSettings build_settings;
  Settings settings;
  InputFile origin_file{"//fuzz/BUILD.qb"};
  std::vector<Token> origin_tokens;
  std::unique_ptr<ParseNode> origin;
};

}  // namespace

// One worker thread per scheduler: the conversions never post work, and a
// pool per input of one thread per processor would cost more than they do.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* const argv[] = {"input_conversion_fuzzer", "--threads=1"};
  CommandLine::Init(2, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Environment* const environment = new Environment;

  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t newline = input.find('\n');
  if (newline == std::string_view::npos) return 0;
  std::string conversion(input.substr(0, newline));
  input.remove_prefix(newline + 1);

  // Each input gets its own scheduler, whose store keeps the converted text
  // for as long as the values made from it; so every input frees what it
  // allocated, and the fuzzer's leak check stays quiet.
  Scheduler scheduler;
  Value conversion_value(environment->origin.get(), conversion);
  Err err;
  Value result = ConvertInputToValue(&environment->settings, input,
                                     environment->origin.get(),
                                     conversion_value, conversion, &err);
  if (!err.has_error()) std::string text = result.ToText(true);
  return 0;
}
