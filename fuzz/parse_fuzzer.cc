// Tokenizes and parses arbitrary bytes as a build file, then walks the tree
// the way the parse-tree dump does. Any crash, sanitizer report or hang is a
// finding; refusing the input with an error is fine.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/values.h"
#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/parse_tree.h"
#include "lang/parser.h"
#include "lang/token.h"
#include "lang/tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputFile file("//fuzz/BUILD.qb");
  file.SetContents(std::string(reinterpret_cast<const char*>(data), size));

  for (TokenizerWhitespaceMode mode :
       {TokenizerWhitespaceMode::Strict, TokenizerWhitespaceMode::Lenient}) {
    Err err;
    std::vector<Token> tokens = Tokenizer::ReadTokens(&file, &err, mode);
    if (err.has_error()) continue;

    Err parse_err;
    std::unique_ptr<BlockNode> root = Parser::ParseFile(tokens, &parse_err);
    if (root) GenericValue dump = root->ToJson();

    // The same tokens as one expression, as input conversions read them.
    Err expression_err;
    std::unique_ptr<ParseNode> expression =
        Parser::ParseSingleExpression(tokens, &expression_err);
    if (expression) GenericValue dump = expression->ToJson();
  }
  return 0;
}
