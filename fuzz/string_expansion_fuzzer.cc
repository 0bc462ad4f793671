// Expands arbitrary bytes as the text of a string literal, in a scope that
// holds one variable of every kind the expansion can name ($name, ${s.b},
// ${l[0]} and so on). Errors are fine; crashes and sanitizer reports are
// findings. Like a build file, an input runs in a scope of its own and stops
// at its first error: what a failed expansion left behind is never read by
// qb, so reading it here would only find what qb cannot reach.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/parse_tree.h"
#include "lang/parser.h"
#include "lang/scope.h"
#include "lang/string_expansion.h"
#include "lang/token.h"
#include "lang/tokenizer.h"

namespace {

// The variables, made once by running a small file; its text and tree stay
// alive because the values point into them.
class Variables {
 public:
  Variables() : scope_(static_cast<const Settings*>(nullptr)) {
    file_.SetContents(
        "name = \"x\"\n"
        "l = [\"a\", 1, [true]]\n"
        "s = { b = \"B\"\n  inner = { c = [\"C\"] } }\n"
        "i = -3\n"
        "t = true\n"
        "empty = \"\"\n");
    Err err;
    tokens_ = Tokenizer::ReadTokens(&file_, &err);
    root_ = Parser::ParseFile(tokens_, &err);
    if (root_) root_->Evaluate(&scope_, &err);
    if (err.has_error()) __builtin_trap();
  }

  Scope* scope() { return &scope_; }

 private:
  InputFile file_{"//fuzz/vars.qb"};
  std::vector<Token> tokens_;
  std::unique_ptr<BlockNode> root_;
  Scope scope_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Variables* const variables = new Variables;

  // The bytes between quotes; a quote inside ends one literal and the
  // tokenizer then decides what follows.
  InputFile file("//fuzz/BUILD.qb");
  std::string contents = "\"";
  contents.append(reinterpret_cast<const char*>(data), size);
  contents += "\"";
  file.SetContents(std::move(contents));

  Err err;
  std::vector<Token> tokens = Tokenizer::ReadTokens(&file, &err);
  if (err.has_error()) return 0;
  Scope scope(variables->scope());
  for (const Token& token : tokens) {
    if (token.type() != TokenType::STRING) continue;
    LiteralNode literal(token);
    Value value = ExpandStringLiteral(&scope, &literal, &err);
    if (err.has_error()) break;
  }
  return 0;
}
