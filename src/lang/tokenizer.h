#ifndef LANG_TOKENIZER_H_
#define LANG_TOKENIZER_H_

#include <cstdint>
#include <vector>

#include "lang/token.h"

class Err;
class InputFile;

// How tabs, vertical tabs and form feeds between tokens are treated: invalid
// characters for build files, blanks for the formatter.
enum class TokenizerWhitespaceMode : int32_t {
  Strict = 0,
  Lenient = 1,
};

// Splits the contents of one input file into tokens in one pass. Tokens view
// the file's contents; nothing is copied.
class Tokenizer {
 public:
  // Every token of the file in source order, comments included. On failure
  // (or when `err` is already set) the result is empty and `err` holds the
  // first error.
  static std::vector<Token> ReadTokens(
      const InputFile* input_file, Err* err,
      TokenizerWhitespaceMode mode = TokenizerWhitespaceMode::Strict);
};

#endif  // LANG_TOKENIZER_H_
