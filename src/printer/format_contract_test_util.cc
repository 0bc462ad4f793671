#include "printer/format_contract_test_util.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/parse_tree.h"
#include "lang/parser.h"
#include "lang/token.h"
#include "lang/tokenizer.h"
#include "printer/build_file_printer.h"

namespace {

// A parsed text with everything its tokens point into.
struct Parsed {
  std::unique_ptr<InputFile> file;
  std::vector<Token> tokens;
  std::unique_ptr<BlockNode> root;
  Err err;
};

// Parses as the formatter does, without printing the error.
Parsed Parse(std::string_view text) {
  Parsed parsed;
  parsed.file = std::make_unique<InputFile>(std::string());
  parsed.file->SetContents(std::string(text));
  parsed.tokens = Tokenizer::ReadTokens(parsed.file.get(), &parsed.err,
                                        TokenizerWhitespaceMode::Lenient);
  if (!parsed.err.has_error())
    parsed.root = Parser::ParseFile(parsed.tokens, &parsed.err);
  if (parsed.err.has_error()) parsed.root.reset();
  return parsed;
}

// The text with the bytes that would hide in a message made visible.
std::string Quoted(std::string_view text) {
  std::string result = "\"";
  for (char c : text) {
    switch (c) {
      case '\n': result += "\\n"; break;
      case '\r': result += "\\r"; break;
      case '\t': result += "\\t"; break;
      case '"': result += "\\\""; break;
      case '\\': result += "\\\\"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof(escaped), "\\x%02x",
                        static_cast<unsigned char>(c));
          result += escaped;
        } else {
          result += c;
        }
    }
  }
  return result + "\"";
}

std::string ErrText(const Err& err) {
  const Location& at = err.location();
  return std::to_string(at.line_number()) + ":" +
         std::to_string(at.column_number()) + ": " + err.message();
}

void Canonical(const ParseNode* node, bool in_sequence, std::string* out);

// Statements, list items and call arguments. A block comment among them is
// a comment like any other: where it ends up is the printer's choice.
void CanonicalSequence(const std::vector<std::unique_ptr<ParseNode>>& nodes,
                       std::string* out) {
  for (const auto& node : nodes) {
    if (node->AsBlockComment()) continue;
    Canonical(node.get(), true, out);
    out->push_back(' ');
  }
}

// The tree without its comments, parentheses around every operator so that
// grouping shows. A block comment where an operand stands is part of the
// code's shape and shows as "#".
void Canonical(const ParseNode* node, bool in_sequence, std::string* out) {
  if (!node) {
    *out += "<null>";
  } else if (const AccessorNode* accessor = node->AsAccessor()) {
    *out += accessor->base().value();
    if (accessor->member()) {
      *out += ".";
      Canonical(accessor->member(), false, out);
    } else {
      *out += "[";
      Canonical(accessor->subscript(), false, out);
      *out += "]";
    }
  } else if (const BinaryNode* binop = node->AsBinary()) {
    *out += "(";
    Canonical(binop->left(), false, out);
    *out += " ";
    *out += binop->op().value();
    *out += " ";
    Canonical(binop->right(), false, out);
    *out += ")";
  } else if (const BlockNode* block = node->AsBlock()) {
    *out += "{ ";
    CanonicalSequence(block->statements(), out);
    *out += "}";
  } else if (const ConditionNode* condition = node->AsCondition()) {
    *out += "if (";
    Canonical(condition->condition(), false, out);
    *out += ") ";
    Canonical(condition->if_true(), false, out);
    if (condition->if_false()) {
      *out += " else ";
      Canonical(condition->if_false(), false, out);
    }
  } else if (const FunctionNode* call = node->AsFunction()) {
    *out += call->function().value();
    *out += "( ";
    CanonicalSequence(call->args()->contents(), out);
    *out += ")";
    if (call->block()) {
      *out += " ";
      Canonical(call->block(), false, out);
    }
  } else if (const IdentifierNode* identifier = node->AsIdentifier()) {
    *out += identifier->token().value();
  } else if (const LiteralNode* literal = node->AsLiteral()) {
    *out += literal->token().value();
  } else if (const ListNode* list = node->AsList()) {
    *out += "[ ";
    CanonicalSequence(list->contents(), out);
    *out += "]";
  } else if (const UnaryNode* unary = node->AsUnary()) {
    *out += "(";
    *out += unary->op().value();
    Canonical(unary->operand(), false, out);
    *out += ")";
  } else if (node->AsBlockComment()) {
    *out += in_sequence ? "" : "#";
  } else if (node->AsEnd()) {
    // Carries comments only.
  } else {
    *out += "<unknown node>";
  }
}

void AddWords(std::string_view text, std::vector<std::string>* words) {
  constexpr std::string_view kWhitespace = " \t\n\v\f\r";
  while (!text.empty()) {
    size_t begin = text.find_first_not_of(kWhitespace);
    if (begin == std::string_view::npos) break;
    size_t end = text.find_first_of(kWhitespace, begin);
    std::string_view word = text.substr(begin, end - begin);
    // The printer starts each line of a wrapped comment with "# ".
    if (word != "#") words->emplace_back(word);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end);
  }
}

// Every word of every comment of the text, in an order of their own: the
// printer may move and rewrap comments, but never lose or invent one. Read
// from the tokens, so that a comment the tree holds nowhere counts too.
std::vector<std::string> SortedCommentWords(const std::vector<Token>& tokens) {
  std::vector<std::string> words;
  for (const Token& token : tokens) {
    if (token.type() == TokenType::LINE_COMMENT ||
        token.type() == TokenType::SUFFIX_COMMENT ||
        token.type() == TokenType::BLOCK_COMMENT)
      AddWords(token.value(), &words);
  }
  std::sort(words.begin(), words.end());
  return words;
}

// The words in `a` that `b` lacks, for the message.
std::string MissingWords(const std::vector<std::string>& a,
                         const std::vector<std::string>& b) {
  std::vector<std::string> missing;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(),
                      std::back_inserter(missing));
  std::string text;
  for (const std::string& word : missing) {
    if (!text.empty()) text += " ";
    text += Quoted(word);
  }
  return text.empty() ? "none" : text;
}

bool Fail(std::string* why, std::string message) {
  if (why) *why = std::move(message);
  return false;
}

}  // namespace

bool CheckFormatContract(std::string_view input, std::string* why) {
  Parsed original = Parse(input);
  if (!original.root) return true;

  // Printing sorts the tree in place, so each tree is compared as its own
  // printing left it: that is the formatter's sorting applied to both sides.
  const std::string formatted = FormatParsedFile(original.root.get(), original.tokens);
  Parsed reparsed = Parse(formatted);
  if (!reparsed.root) {
    return Fail(why, "the formatted text does not parse (" +
                         ErrText(reparsed.err) + ")\ninput:     " +
                         Quoted(input) + "\nformatted: " + Quoted(formatted));
  }
  const std::string again = FormatParsedFile(reparsed.root.get(), reparsed.tokens);

  std::string tree_before;
  std::string tree_after;
  Canonical(original.root.get(), false, &tree_before);
  Canonical(reparsed.root.get(), false, &tree_after);
  if (tree_before != tree_after) {
    return Fail(why, "the formatted text means something else\ninput:     " +
                         Quoted(input) + "\nformatted: " + Quoted(formatted) +
                         "\ntree of the input:     " + tree_before +
                         "\ntree of the formatted: " + tree_after);
  }

  const std::vector<std::string> words_before =
      SortedCommentWords(original.tokens);
  const std::vector<std::string> words_after =
      SortedCommentWords(reparsed.tokens);
  if (words_before != words_after) {
    return Fail(why, "the comments changed\ninput:     " + Quoted(input) +
                         "\nformatted: " + Quoted(formatted) +
                         "\nlost: " + MissingWords(words_before, words_after) +
                         "\nadded: " + MissingWords(words_after, words_before));
  }

  if (again != formatted) {
    return Fail(why, "formatting the formatted text changes it\ninput:     " +
                         Quoted(input) + "\nformatted: " + Quoted(formatted) +
                         "\nagain:     " + Quoted(again));
  }
  return true;
}
