/*
 * Turns the token of a string literal into its value. ExpandStringLiteral copies plain text and
 * resolves escapes itself, and hands each "$" to AppendInterpolation, which chooses between a hex
 * byte, a bare name and braces. Brace contents may go through the tokenizer, parser and evaluator
 * in AppendExpression. The helpers append to one output and return false with the error set, which
 * ends the outer loop. Positions count from the character after the opening quote until
 * ContentRange maps them back to the file. The only state shared between calls is the installed
 * text keeper.
 */
#include "lang/string_expansion.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/string_util.h"
#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/parser.h"
#include "lang/scope.h"
#include "lang/token.h"
#include "lang/tokenizer.h"

namespace {

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_';
}

// Digits are left out, so "$0" can only begin a hex byte and "$9" is an error.
bool IsIdentifierFirstChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

// The text between the quotes of a string token.
std::string_view Content(const Token& token) {
  // The quotes are cut off by position, so the token must still have both.
  std::string_view text = token.value();
  return text.substr(1, text.size() - 2);
}

// Content positions [begin, end) of `token` as a range in its file. A
// string token never spans lines.
LocationRange ContentRange(const Token& token, size_t begin, size_t end) {
  const Location& start = token.location();
  auto at = [&start](size_t position) {
    // The extra 1 steps over the opening quote: for a token at column 5, content position 0 is
    // column 6.
    int offset = 1 + static_cast<int>(position);
    return Location(start.file(), start.line_number(),
                    start.column_number() + offset, start.byte() + offset);
  };
  return LocationRange(at(begin), at(end));
}

// Atomic because expansions on several threads may read it while it is being exchanged. Null means
// that temporary storage is used.
std::atomic<ExpansionTextKeeper> g_text_keeper{nullptr};

// ${expression}: `begin` and `end` delimit the expression inside the
// braces. Errors from tokenizing, parsing or evaluating it are moved onto
// those characters of the literal, where the user can see them.
bool AppendExpression(Scope* scope, const Token& token, size_t begin,
                      size_t end, std::string* output, Err* err) {
  LocationRange range = ContentRange(token, begin, end);
  std::string_view text = Content(token).substr(begin, end - begin);

  // The temporary input and everything made from it die at the end of this
  // function. Names the expression assigns land in `inner_scope`, which
  // dies first; a function call, which may leave its node behind, gets
  // text kept for the run when the run offers a keeper.
  InputFile temporary_input("");
  // Declared between the input and the root, so that destruction runs root, tokens, input.
  std::vector<Token> temporary_tokens;
  std::unique_ptr<ParseNode> temporary_root;
  InputFile* input = &temporary_input;
  std::vector<Token>* tokens = &temporary_tokens;
  std::unique_ptr<ParseNode>* node = &temporary_root;
  // A "(" anywhere counts as a call, even plain grouping as in ${l[(0)]}. That may keep a text
  // needlessly but cannot miss a call.
  if (text.find('(') != std::string_view::npos) {
    if (ExpansionTextKeeper keeper = g_text_keeper.load()) {
      if (InputFile* kept = keeper(&tokens, &node)) input = kept;
    }
    // A keeper that returned null may still have redirected the two pointers, so they are set back
    // to match the temporary input.
    if (input == &temporary_input) {
      tokens = &temporary_tokens;
      node = &temporary_root;
    }
  }
  input->SetContents(std::string(text));

  // Kept apart from `err` because its location refers to the expression's own input; only its
  // message and help text are passed on.
  Err inner_err;
  *tokens = Tokenizer::ReadTokens(input, &inner_err,
                                  TokenizerWhitespaceMode::Strict);
  if (!inner_err.has_error())
    *node = Parser::ParseSingleExpression(*tokens, &inner_err);
  // Only the outermost node is checked, so ${1+2} is refused while ${l[1+2]} may compute inside
  // its subscript. A syntax error is reported below with its own message instead.
  const bool valid_form =
      *node && ((*node)->AsIdentifier() || (*node)->AsAccessor());
  if (!inner_err.has_error() && !valid_form) {
    *err = Err(range, "Invalid string interpolation.",
               "The thing inside the ${} must be an identifier ${foo},\n"
               "a scope access ${foo.bar}, or a list access ${foo[0]}.");
    return false;
  }

  Value value;
  if (!inner_err.has_error()) {
    Scope inner_scope(scope);
    value = (*node)->Evaluate(&inner_scope, &inner_err);
    // Files recorded during evaluation sit on the inner scope and would be lost with it, so they
    // are handed to the caller's scope, even when the evaluation failed.
    for (const SourceFile& file : inner_scope.build_dependency_files())
      scope->AddBuildDependencyFile(file);
  }
  if (inner_err.has_error()) {
    *err = Err(range, inner_err.message(), inner_err.help_text());
    return false;
  }
  *output += value.ToText(false);
  return true;
}

// The "$" at content position `i`. Advances `i` past the interpolation.
bool AppendInterpolation(Scope* scope, const Token& token, size_t* i,
                         std::string* output, Err* err) {
  std::string_view content = Content(token);
  const size_t dollar = *i;
  const size_t size = content.size();

  if (dollar + 1 >= size) {
    *err = Err(ContentRange(token, dollar, dollar + 1), "$ at end of string.",
               "I was expecting an identifier, 0xFF, or {...} after the $.");
    return false;
  }

  char next = content[dollar + 1];
  if (next == '{') {
    const size_t begin = dollar + 2;
    // The first "}" closes the interpolation, so an expression cannot contain one.
    size_t close = content.find('}', begin);
    if (close == std::string_view::npos) {
      *err = Err(ContentRange(token, dollar, size), "Unterminated ${...");
      return false;
    }
    // One identifier character is enough to choose evaluation, so ${name} is evaluated too. Only
    // text without any, such as ${} or ${-}, is looked up directly as a name.
    bool is_expression = false;
    for (size_t k = begin; k < close; ++k)
      is_expression = is_expression || IsIdentifierChar(content[k]);
    bool ok = is_expression
                  ? AppendExpression(scope, token, begin, close, output, err)
                  : AppendInterpolatedIdentifier(scope, token, begin, close,
                                                 output, err);
    *i = close + 1;
    return ok;
  }

  if (next == '0') {
    const size_t first_digit = dollar + 3;
    // The size test comes first and protects the reads after it. "$0x4" has size 4 and first_digit
    // 3, so 3 + 1 >= 4 rejects it before any digit is read.
    if (first_digit + 1 >= size || content[dollar + 2] != 'x' ||
        !IsHexDigit(content[first_digit]) ||
        !IsHexDigit(content[first_digit + 1])) {
      *err = Err(ContentRange(token, dollar, dollar + 2),
                 "Invalid hex character. Hex values must look like 0xFF.");
      return false;
    }
    int32_t byte = 0;
    // Exactly two digits are taken: "$0x414" gives "A" followed by a plain "4".
    if (!ParseHexInt32(content.substr(first_digit, 2), &byte)) {
      *err = Err(ContentRange(token, dollar, dollar + 2),
                 "Could not convert hex value.");
      return false;
    }
    output->push_back(static_cast<char>(byte));
    *i = first_digit + 2;
    return true;
  }

  if (IsIdentifierFirstChar(next)) {
    const size_t begin = dollar + 1;
    // Takes the longest run of identifier characters: "$name.cc" stops at the dot, while "$namey"
    // looks up "namey".
    size_t end = begin;
    while (end < size && IsIdentifierChar(content[end])) ++end;
    *i = end;
    return AppendInterpolatedIdentifier(scope, token, begin, end, output, err);
  }

  *err = Err(ContentRange(token, dollar, dollar + 2),
             "$ not followed by an identifier char.",
             "It you want a literal $ use \"\\$\".");
  return false;
}

}  // namespace

ExpansionTextKeeper SetExpansionTextKeeper(ExpansionTextKeeper keeper) {
  // Returning the old keeper lets a caller put it back later.
  return g_text_keeper.exchange(keeper);
}

Value ExpandStringLiteral(Scope* scope, const LiteralNode* literal, Err* err) {
  const Token& token = literal->token();
  std::string_view content = Content(token);
  // Most literals hold neither escapes nor interpolations and are taken
  // whole.
  size_t i = 0;
  while (i < content.size() && content[i] != '\\' && content[i] != '$') ++i;
  if (i == content.size()) return Value(literal, std::string(content));

  Value result(literal, ValueType::kString);
  // Refers to the string inside `result`, so text appended before a failure is still in the
  // returned value.
  std::string& output = result.string_value();
  output.reserve(content.size());
  output.append(content.data(), i);

  while (i < content.size()) {
    char c = content[i];
    // Other backslashes are copied as they are, so \q stays two characters. An escaped pair is
    // consumed together, so in \\$name the "$" still starts an interpolation.
    if (c == '\\' && i + 1 < content.size() &&
        (content[i + 1] == '"' || content[i + 1] == '$' ||
         content[i + 1] == '\\')) {
      output.push_back(content[i + 1]);
      i += 2;
    } else if (c == '$') {
      // On success `i` already stands past the interpolation. On failure the rest of the literal
      // is skipped, so only the first error is reported.
      if (!AppendInterpolation(scope, token, &i, &output, err)) break;
    } else {
      output.push_back(c);
      ++i;
    }
  }
  return result;
}

bool AppendInterpolatedIdentifier(Scope* scope, const Token& token,
                                  size_t begin, size_t end, std::string* output,
                                  Err* err) {
  std::string_view name = Content(token).substr(begin, end - begin);
  // Passing true marks the variable as used. An empty name is simply not found, and its error then
  // covers an empty range.
  const Value* value = scope->LookupValue(name, true);
  if (!value) {
    *err = Err(ContentRange(token, begin, end),
               "Undefined identifier in string expansion.",
               "\"" + std::string(name) + "\" is not currently in scope.");
    return false;
  }
  *output += value->ToText(false);
  return true;
}
