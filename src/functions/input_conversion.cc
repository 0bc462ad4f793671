/*
 * Picks a conversion by its name and builds the matching value. Strings and line lists are copied
 * straight out of the input, while the value, scope and JSON forms first copy the text into the
 * run's input-file store, because tokens, parse nodes and variable names made from it point back
 * into that copy. The trim prefix is peeled off by recursion until another conversion name
 * remains. A failure and an empty conversion both return an empty Value, so callers must look at
 * err to tell them apart.
 */
#include "functions/input_conversion.h"

#include <memory>
#include <utility>
#include <vector>

#include "base/json/json_parser.h"
#include "base/logging.h"
#include "base/string_util.h"
#include "base/values.h"
#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/parser.h"
#include "lang/scope.h"
#include "lang/source_file.h"
#include "lang/token.h"
#include "lang/tokenizer.h"
#include "run/input_file_store.h"
#include "run/scheduler.h"

namespace {

// The trailing space belongs to the prefix, so "trim" on its own is not recognised, while "trim "
// leaves the empty conversion.
constexpr std::string_view kTrimPrefix = "trim ";

// The store record that keeps `text` alive for the rest of the run.
InputFile* AddDynamicText(std::string_view text, std::vector<Token>** tokens,
                          std::unique_ptr<ParseNode>** root) {
  CHECK(g_scheduler) << "input conversion outside a run";
  InputFile* file = g_scheduler->input_file_store()->AddDynamicInput(
      SourceFile(), tokens, root);
  // Copied because text is a view of the caller's memory, which may be gone while values made from
  // it are still in use.
  file->SetContents(std::string(text));
  return file;
}

// Only literals may appear in a "value" text, so it can run nothing.
bool IsLiteralValueToken(TokenType type) {
  // Identifiers, operators, braces and comments fall to the default. A STRING may still contain an
  // expansion such as $name; it passes here and is resolved during evaluation.
  switch (type) {
    case TokenType::INTEGER:
    case TokenType::STRING:
    case TokenType::TRUE_LITERAL:
    case TokenType::FALSE_LITERAL:
    case TokenType::LEFT_BRACKET:
    case TokenType::RIGHT_BRACKET:
    case TokenType::COMMA:
      return true;
    default:
      return false;
  }
}

bool IsIdentifierStart(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsIdentifier(std::string_view text) {
  if (text.empty() || !IsIdentifierStart(text[0])) return false;
  for (char c : text.substr(1)) {
    if (!IsIdentifierStart(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

Value ListLinesToValue(std::string_view input, const ParseNode* origin) {
  // Each piece is trimmed, so "  \nx\r\n" splits into "", "x" and "" and then loses just the last,
  // giving ["", "x"]. Empty lines in between are kept, so entries keep their line positions.
  std::vector<std::string> lines =
      SplitOnChar(input, '\n', SplitWhitespace::kTrim, SplitEmpty::kKeep);
  // A final newline ends the last line rather than starting an empty one.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  Value result(origin, ValueType::kList);
  result.list_value().reserve(lines.size());
  for (std::string& line : lines)
    result.list_value().push_back(Value(origin, std::move(line)));
  return result;
}

Value JsonToValue(const Settings* settings, std::string_view input,
                  const ParseNode* origin, Err* err) {
  std::vector<Token>* tokens;
  std::unique_ptr<ParseNode>* root;
  // The text is stored before it is read, because dictionary names will point into
  // file->contents() and not into input.
  InputFile* file = AddDynamicText(input, &tokens, &root);

  std::string message;
  std::unique_ptr<GenericValue> tree =
      JsonReader::Read(file->contents(), nullptr, &message);
  if (!tree) {
    *err = Err(origin, "Input is not a valid JSON: " + message);
    return Value();
  }
  return ValueFromGenericValue(settings, *tree, origin, file, err);
}

}  // namespace

Value ConvertInputToValue(const Settings* settings, std::string_view input,
                          const ParseNode* origin,
                          const Value& input_conversion,
                          std::string_view input_conversion_text, Err* err) {
  // Tested before the prefix; it also ends the recursion for "trim ", whose remainder is empty.
  if (input_conversion_text.empty()) return Value();

  if (input_conversion_text.starts_with(kTrimPrefix)) {
    std::string trimmed;
    TrimAnyOf(input, AsciiWhitespace, &trimmed);
    // input_conversion goes along unchanged so that an error still points at the whole argument.
    // The local string may end with this call because each conversion copies the text it keeps.
    // For "trim trim value" this step runs twice before "value" is reached.
    return ConvertInputToValue(settings, trimmed, origin, input_conversion,
                               input_conversion_text.substr(kTrimPrefix.size()),
                               err);
  }

  if (input_conversion_text == "value")
    return ParseValueOrScope(settings, input, InputConversionMode::PARSE_VALUE,
                             origin, err);
  if (input_conversion_text == "string")
    return Value(origin, std::string(input));
  if (input_conversion_text == "list lines")
    return ListLinesToValue(input, origin);
  if (input_conversion_text == "scope")
    return ParseValueOrScope(settings, input, InputConversionMode::PARSE_SCOPE,
                             origin, err);
  if (input_conversion_text == "json")
    return JsonToValue(settings, input, origin, err);

  *err = Err(input_conversion, "Not a valid input_conversion.",
             "Run qb help input_conversion to see your options.");
  return Value();
}

Value ParseValueOrScope(const Settings* settings, std::string_view input,
                        InputConversionMode mode, const ParseNode* origin,
                        Err* err) {
  std::vector<Token>* tokens;
  std::unique_ptr<ParseNode>* root;
  InputFile* file = AddDynamicText(input, &tokens, &root);
  file->set_friendly_name(
      origin ? "dynamically parsed input that " +
                   origin->Range().begin().ToDisplayString(true) + " loaded "
             : std::string("dynamic input"));

  *tokens = Tokenizer::ReadTokens(file, err);
  if (err->has_error()) return Value();

  if (mode == InputConversionMode::PARSE_VALUE) {
    // The whole token list is checked before parsing, so a call or an operator is refused before
    // anything is evaluated.
    for (const Token& token : *tokens) {
      if (!IsLiteralValueToken(token.type())) {
        *err = Err(token, "Invalid token in literal value");
        return Value();
      }
    }
    *root = Parser::ParseSingleExpression(*tokens, err);
  } else {
    *root = Parser::ParseFile(*tokens, err);
  }
  // A null root without an error, as for blank text read as a value, yields none and does not
  // count as a failure.
  if (err->has_error() || !*root) return Value();

  auto scope = std::make_unique<Scope>(settings);
  Value result = (*root)->Evaluate(scope.get(), err);
  if (err->has_error()) return Value();

  // What evaluating the file returned is dropped; the variables it left in the scope are the
  // result, and the Value takes over that scope.
  if (mode == InputConversionMode::PARSE_SCOPE)
    return Value(origin, std::move(scope));
  return result;
}

Value ValueFromGenericValue(const Settings* settings, const GenericValue& value,
                            const ParseNode* origin,
                            const InputFile* input_file, Err* err) {
  switch (value.type()) {
    case GenericValueType::kBoolean:
      return Value(origin, value.GetBool());
    case GenericValueType::kInteger:
      return Value(origin, static_cast<int64_t>(value.GetInt()));
    case GenericValueType::kString:
      return Value(origin, value.GetString());
    case GenericValueType::kList: {
      Value result(origin, ValueType::kList);
      result.list_value().reserve(value.GetList().size());
      for (const GenericValue& element : value.GetList()) {
        result.list_value().push_back(
            ValueFromGenericValue(settings, element, origin, input_file, err));
        if (err->has_error()) return Value();
      }
      return result;
    }
    case GenericValueType::kDictionary: {
      auto scope = std::make_unique<Scope>(settings);
      const std::string& text = input_file->contents();
      for (const auto& [key, element] : value.GetDict()) {
        // The element is converted before its key is checked, so for {"a-b": null} the null is
        // what gets reported.
        Value converted =
            ValueFromGenericValue(settings, *element, origin, input_file, err);
        if (err->has_error()) return Value();
        if (!IsIdentifier(key)) {
          *err = Err(origin, "Invalid identifier \"" + key + "\".");
          return Value();
        }
        // The scope keeps only a view of the name, so it must point into
        // text that lives as long as the run: the key as written in the
        // input. A key spelt with escapes has no such place.
        size_t quoted = text.find("\"" + key + "\"");
        if (quoted == std::string::npos) {
          *err = Err(origin, "Invalid encoding \"" + key + "\".");
          return Value();
        }
        // find() gives the position of the opening quote: in {"alpha": [1]} that is 1, and the
        // name is the 5 bytes from offset 2. The match may be an earlier string with the same
        // spelling, which serves equally since just the bytes matter.
        std::string_view name(text.data() + quoted + 1, key.size());
        scope->SetValue(name, std::move(converted), origin);
      }
      return Value(origin, std::move(scope));
    }
    case GenericValueType::kNone:
    case GenericValueType::kBinary:
      // The reader never makes binary values; refuse them like null rather
      // than turn them into something they are not.
      break;
  }
  *err = Err(origin, "Null values are not supported.");
  return Value();
}
