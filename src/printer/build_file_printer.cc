#include "printer/build_file_printer.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "base/json/json_writer.h"
#include "base/logging.h"
#include "base/values.h"
#include "printer/comment_rehoming.h"
#include "printer/formatter_sorting.h"
#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/parser.h"
#include "lang/tokenizer.h"

namespace {

constexpr int32_t kLineWidth = 80;
constexpr int32_t kBodyIndent = 2;
constexpr int32_t kContinuationIndent = 4;
constexpr int64_t kLineBreakPenalty = 500;
constexpr int64_t kExcessPenalty = 10000;
constexpr int64_t kBrokenLinePenalty = 5000;
constexpr int64_t kOffsetPenalty = 100;
constexpr size_t kReservedOutput = 102400;
constexpr std::string_view kWhitespace = " \t\n\v\f\r";

// Shared by every printer; never changed after it is built.
const std::map<std::string_view, int>& PrecedenceTable() {
  static const std::map<std::string_view, int> table = {
      {"=", 1},  {"+=", 1}, {"-=", 1}, {"||", 2}, {"&&", 3}, {"<", 4}, {">", 4},
      {"==", 4}, {"!=", 4}, {"<=", 4}, {">=", 4}, {"+", 5},  {"-", 5}, {"!", 6},
  };
  return table;
}

std::string_view TrimWhitespace(std::string_view text) {
  size_t begin = text.find_first_not_of(kWhitespace);
  if (begin == std::string_view::npos) return std::string_view();
  size_t end = text.find_last_not_of(kWhitespace);
  return text.substr(begin, end - begin + 1);
}

int32_t CountLines(std::string_view text) {
  return static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// Whether the node is a block comment or has one for an operand, directly or
// through other operators.
bool IsOrHasCommentOperand(const ParseNode* node) {
  if (!node) return false;
  if (node->AsBlockComment()) return true;
  if (const AccessorNode* accessor = node->AsAccessor())
    return IsOrHasCommentOperand(accessor->subscript());
  if (const BinaryNode* binop = node->AsBinary())
    return IsOrHasCommentOperand(binop->left()) ||
           IsOrHasCommentOperand(binop->right());
  if (const UnaryNode* unary = node->AsUnary())
    return IsOrHasCommentOperand(unary->operand());
  return false;
}

bool IsAssignment(std::string_view op) {
  return op == "=" || op == "+=" || op == "-=";
}

bool IsEquality(std::string_view op) { return op == "==" || op == "!="; }

bool IsRelation(std::string_view op) {
  return op == "<" || op == ">" || op == "<=" || op == ">=";
}

// The layout table puts all comparisons on one level, but the parser binds
// "<" and its kin tighter than "==" and "!=": an equality on the left of a
// relation needs its parentheses to keep its meaning.
int LeftPrecedence(const BinaryNode* binop, int prec) {
  const BinaryNode* left = binop->left()->AsBinary();
  if (left && IsRelation(binop->op().value()) && IsEquality(left->op().value()))
    return prec + 1;
  return prec;
}

}  // namespace

bool FormatBuildFileText(std::string_view input, DumpTreeFormat dump,
                         std::string* output) {
  InputFile file{std::string()};
  file.SetContents(std::string(input));

  Err err;
  std::vector<Token> tokens =
      Tokenizer::ReadTokens(&file, &err, TokenizerWhitespaceMode::Lenient);
  if (err.has_error()) {
    err.Print(false, true);
    return false;
  }
  std::unique_ptr<BlockNode> root = Parser::ParseFile(tokens, &err);
  if (err.has_error() || !root) {
    err.Print(false, true);
    return false;
  }

  if (dump != DumpTreeFormat::None) {
    std::string text;
    if (dump == DumpTreeFormat::Json) {
      JsonWriter::Options options;
      options.pretty_print = true;
      JsonWriter::Write(root->ToJson(), options, &text);
    } else {
      std::ostringstream stream;
      WriteTreeDumpText(root->ToJson(), 0, stream);
      text = stream.str();
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }

  *output = FormatParsedFile(root.get(), tokens);
  return true;
}

namespace {

// Formatting passes after the first, at most, before the text is taken as
// settled. A real file settles after one; comments on the names of chained
// assignments settle one level of the chain per pass.
constexpr int kSettlingPasses = 32;

std::string PrintParsedFile(const BlockNode* file,
                            const std::vector<Token>& tokens) {
  RehomeComments(file, tokens);
  BuildFilePrinter printer;
  printer.PrintFile(file);
  return printer.TakeOutput();
}

}  // namespace

std::string FormatParsedFile(const BlockNode* file,
                             const std::vector<Token>& tokens) {
  std::string text = PrintParsedFile(file, tokens);
  // A comment after code is printed at the end of the line its node ends
  // on, which the layout decides; read back, it belongs to whatever ends
  // that line, and the layout weighs it there. Formatting the text again
  // until it no longer changes leaves every comment with the node it will
  // be read back with, so formatting the output changes nothing.
  for (int pass = 0; pass < kSettlingPasses; ++pass) {
    InputFile input{std::string()};
    input.SetContents(text);
    Err err;
    const std::vector<Token> again_tokens =
        Tokenizer::ReadTokens(&input, &err, TokenizerWhitespaceMode::Lenient);
    if (err.has_error()) break;
    std::unique_ptr<BlockNode> again_root =
        Parser::ParseFile(again_tokens, &err);
    if (err.has_error() || !again_root) break;
    std::string again = PrintParsedFile(again_root.get(), again_tokens);
    if (again == text) break;
    text = std::move(again);
  }
  return text;
}

bool NeedsBlankLineBetween(const ParseNode* a, const ParseNode* b) {
  // A block comment is one because a blank line follows it. The lines of
  // comments trailing it are printed below that blank line, so they need
  // one too.
  if (a->AsBlockComment() || b->AsBlockComment()) return true;
  int a_last = a->Range().end().line_number();
  const int b_first = b->Range().begin().line_number();
  // A comment after "f(" trails the code before the call, and is printed
  // there: its line says nothing about the gap between the two.
  int suffix_line = SuffixCommentTreeWalk(a);
  if (suffix_line != -1 && suffix_line > a_last && suffix_line < b_first)
    a_last = suffix_line;
  return b_first > a_last + 1;
}

bool ItemsNeedOwnLines(const std::vector<std::unique_ptr<ParseNode>>& items,
                       const EndNode* end) {
  if (items.size() >= 2) return true;
  if (end && HasBeforeComments(end)) return true;
  for (const auto& item : items) {
    if (HasBeforeComments(item.get()) || HasSuffixComments(item.get()))
      return true;
  }
  // A comment item runs to the end of its line and would swallow the "]";
  // so does a comment standing for an operand inside the item.
  return !items.empty() &&
         (items[0]->AsBlock() || IsOrHasCommentOperand(items[0].get()));
}

// BuildFilePrinter -----------------------------------------------------------

// Every trial prints the whole subtree it tries, trials of its own included,
// so without this the work grows by a factor of three or four with each level
// of nested calls or operators. What Expr prints depends only on the node, its
// arguments and the few parts of the printer's state in the key, so a layout
// once worked out is replayed instead of being printed again.
struct BuildFilePrinter::LayoutMemo {
  struct Key {
    uintptr_t node = 0;
    int32_t column = 0;
    int32_t margin = 0;
    // Blanks ending the output, which a commented node trims away.
    int32_t trailing_blanks = 0;
    int32_t nesting_depth = 0;
    int outer_precedence = 0;
    bool continuation_indent = false;
    bool inside_or = false;
    std::string at_end;
    // The deferred comments' texts, each followed by a newline.
    std::string deferred;

    auto operator<=>(const Key&) const = default;
  };
  struct Layout {
    // The output from before the trailing blanks of the key onwards.
    std::string text;
    std::vector<Token> deferred_comments;
    int64_t penalty = 0;
  };

  std::map<Key, Layout> layouts;
};

BuildFilePrinter::BuildFilePrinter()
    : indent_stack_(1), precedence_(PrecedenceTable()) {
  output_.reserve(kReservedOutput);
}

BuildFilePrinter::~BuildFilePrinter() = default;

std::string BuildFilePrinter::TakeOutput() {
  std::string result = std::move(output_);
  output_.clear();
  newline_count_ = 0;
  line_start_ = 0;
  return result;
}

void BuildFilePrinter::Append(std::string_view text) {
  output_.append(text);
  size_t last_newline = text.rfind('\n');
  if (last_newline == std::string_view::npos) return;
  line_start_ = output_.size() - (text.size() - last_newline - 1);
  newline_count_ +=
      static_cast<int32_t>(std::count(text.begin(), text.end(), '\n'));
}

void BuildFilePrinter::AppendTrimmed(std::string_view text) {
  Append(TrimWhitespace(text));
}

void BuildFilePrinter::AppendMargin() {
  output_.append(static_cast<size_t>(indent_stack_.back().margin), ' ');
}

void BuildFilePrinter::TrimTrailingBlanks() {
  size_t end = output_.find_last_not_of(' ');
  output_.resize(end == std::string::npos ? 0 : end + 1);
}

void BuildFilePrinter::BreakLine() {
  FlushDeferredComments();
  TrimTrailingBlanks();
  Append("\n");
  AppendMargin();
}

void BuildFilePrinter::EndItemLine() {
  if (!EndsWithBlankLine() || !deferred_comments_.empty()) {
    BreakLine();
    return;
  }
  // Something that stands for an operand may end in a blank line of its own.
  TrimTrailingBlanks();
  AppendMargin();
}

bool BuildFilePrinter::LineIsBlank() const {
  for (size_t i = std::max(line_start_, blank_filler_end_); i < output_.size();
       ++i) {
    if (output_[i] != ' ') return false;
  }
  return true;
}

void BuildFilePrinter::PrintBlockComment(const BlockCommentNode* comment,
                                         Place place) {
  // A block comment runs to the end of its line, and the blank line below it
  // is what makes it one. Whatever trails it (comments after tabs, say)
  // must not share its line either.
  const std::vector<Token> no_comments;
  const std::vector<Token>& trailing =
      HasSuffixComments(comment) ? comment->comments()->suffix() : no_comments;
  if (place == Place::Item) {
    // Statements and items start on a line of their own, and whoever prints
    // them puts the blank line below.
    AppendTrimmed(comment->comment().value());
    if (trailing.empty()) return;
    BreakLine();
    for (const Token& line : trailing) {
      BreakLine();
      AppendTrimmed(line.value());
    }
    return;
  }
  // Elsewhere the lines trailing it were moved above it before printing
  // (MoveBlockCommentTrailers). Where an operand stands the comment gets its
  // own line and the blank line below it here; what follows goes on after
  // that. A comment argument is the last, and PrintCall puts the blank line
  // below it.
  if (!LineIsBlank()) BreakLine();
  AppendTrimmed(comment->comment().value());
  if (place == Place::Operand) {
    BreakLine();
    BreakLine();
  }
}

bool BuildFilePrinter::EndsWithBlankLine() const {
  size_t end = output_.find_last_not_of(' ');
  size_t length = end == std::string::npos ? 0 : end + 1;
  return length > 2 && output_[length - 1] == '\n' &&
         output_[length - 2] == '\n';
}

int32_t BuildFilePrinter::Column() const {
  return static_cast<int32_t>(output_.size() - line_start_);
}

void BuildFilePrinter::FlushDeferredComments() {
  if (deferred_comments_.empty()) return;
  Append("  ");
  indent_stack_.push_back({Column(), false, false});
  AppendCommentLines(deferred_comments_);
  indent_stack_.pop_back();
  deferred_comments_.clear();
}

void BuildFilePrinter::AppendNodeSuffixComments(const ParseNode* node) {
  if (!HasSuffixComments(node)) return;
  Append("  ");
  indent_stack_.push_back({Column(), false, false});
  AppendCommentLines(node->comments()->suffix());
  indent_stack_.pop_back();
}

void BuildFilePrinter::DeferSuffixComments(const ParseNode* node) {
  if (!HasSuffixComments(node)) return;
  const std::vector<Token>& suffix = node->comments()->suffix();
  deferred_comments_.insert(deferred_comments_.end(), suffix.begin(),
                            suffix.end());
}

void BuildFilePrinter::AppendCommentLines(const std::vector<Token>& comments) {
  const int32_t margin = indent_stack_.back().margin;
  bool fresh_line = true;
  auto start_next_line = [&] {
    TrimTrailingBlanks();
    Append("\n");
    AppendMargin();
    fresh_line = true;
  };
  for (const Token& comment : comments) {
    if (!fresh_line) start_next_line();
    std::string_view text = TrimWhitespace(comment.value());
    if (margin + static_cast<int64_t>(text.size()) <= kLineWidth) {
      Append(text);
      fresh_line = false;
      continue;
    }
    // Too long for the line: wrap at blanks, continuing with "# ".
    std::vector<std::string_view> words;
    std::string_view rest = comment.value();
    while (!rest.empty()) {
      size_t blank = rest.find(' ');
      std::string_view word = TrimWhitespace(
          blank == std::string_view::npos ? rest : rest.substr(0, blank));
      if (!word.empty()) words.push_back(word);
      if (blank == std::string_view::npos) break;
      rest.remove_prefix(blank + 1);
    }
    bool continued = false;
    for (size_t i = 0; i < words.size(); ++i) {
      if (fresh_line && continued) Append("# ");
      Append(words[i]);
      Append(" ");
      if (words[i] == "#" && fresh_line) continue;
      fresh_line = false;
      if (i + 1 < words.size() &&
          Column() + static_cast<int64_t>(words[i + 1].size()) > kLineWidth) {
        start_next_line();
        continued = true;
      }
    }
    // The blank after the last word would count towards the line's width
    // here, while read back the line is a comment of its own without it.
    TrimTrailingBlanks();
    // A lone "#" ending a continued line leaves it open for the next word;
    // the next comment must still start a line of its own.
    fresh_line = false;
  }
}

int64_t BuildFilePrinter::LayoutPenalty(std::string_view text) const {
  int64_t penalty = 0;
  int64_t breaks = 0;
  size_t start = 0;
  while (true) {
    size_t newline = text.find('\n', start);
    size_t length =
        (newline == std::string_view::npos ? text.size() : newline) - start;
    if (length > static_cast<size_t>(kLineWidth))
      penalty += static_cast<int64_t>(length - kLineWidth) * kExcessPenalty;
    if (newline == std::string_view::npos) break;
    ++breaks;
    start = newline + 1;
  }
  return penalty + breaks * kLineBreakPenalty * nesting_depth_;
}

bool BuildFilePrinter::HasOverlongLine(std::string_view text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t newline = text.find('\n', start);
    std::string_view line = text.substr(start, newline == std::string_view::npos
                                                   ? std::string_view::npos
                                                   : newline - start);
    size_t end = line.find_last_not_of(' ');
    size_t length = end == std::string_view::npos ? 0 : end + 1;
    if (length > static_cast<size_t>(kLineWidth)) return true;
    if (newline == std::string_view::npos) break;
    start = newline + 1;
  }
  return false;
}

void BuildFilePrinter::PrepareTrial(BuildFilePrinter* trial) const {
  trial->indent_stack_ = indent_stack_;
  trial->deferred_comments_ = deferred_comments_;
  trial->nesting_depth_ = nesting_depth_;
  trial->memo_ = memo_;
  trial->Append(std::string(static_cast<size_t>(Column()), 'x'));
  // The filler stands for what is on this line; a trial must still see a
  // line holding nothing but blanks as such.
  if (LineIsBlank()) trial->blank_filler_end_ = trial->output_.size();
}

template <typename Print>
BuildFilePrinter::Trial BuildFilePrinter::PrintTrial(Print&& print) const {
  BuildFilePrinter trial;
  PrepareTrial(&trial);
  const int64_t penalty = print(trial);
  return Trial{std::move(trial.output_), std::move(trial.deferred_comments_),
               penalty};
}

template <typename Print>
BuildFilePrinter::Trial BuildFilePrinter::ScoreTrial(Print&& print) const {
  Trial trial = PrintTrial(std::forward<Print>(print));
  trial.penalty += LayoutPenalty(trial.output);
  return trial;
}

void BuildFilePrinter::PrintFile(const BlockNode* file) {
  if (file->comments()) {
    for (const Token& comment : file->comments()->before()) {
      AppendTrimmed(comment.value());
      BreakLine();
    }
  }

  SortImportRuns(file->statements());

  own_memo_ = std::make_unique<LayoutMemo>();
  memo_ = own_memo_.get();
  const NodeList& statements = file->statements();
  for (size_t i = 0; i < statements.size(); ++i) {
    const ParseNode* statement = statements[i].get();
    Expr(statement, 0, std::string_view());
    // No later statement prints these nodes again.
    memo_->layouts.clear();
    EndItemLine();
    if (statement->comments()) {
      for (const Token& comment : statement->comments()->after()) {
        AppendTrimmed(comment.value());
        BreakLine();
      }
    }
    if (i + 1 < statements.size() && !EndsWithBlankLine() &&
        NeedsBlankLineBetween(statement, statements[i + 1].get()))
      BreakLine();
  }

  // A block comment ending the statements keeps the blank line below it,
  // which is what makes it one; comments after it stay a paragraph apart.
  if (!statements.empty() && statements.back()->AsBlockComment()) BreakLine();
  if (file->comments()) {
    for (const Token& comment : file->comments()->after()) {
      AppendTrimmed(comment.value());
      BreakLine();
    }
  }
}

int64_t BuildFilePrinter::Expr(const ParseNode* node, int outer_precedence,
                               std::string_view at_end_text) {
  // Only operators and calls try layouts; the other kinds cost little to
  // print again.
  if (!memo_ || !(node->AsBinary() || node->AsFunction()))
    return PrintExpr(node, outer_precedence, at_end_text);

  const size_t kept = output_.find_last_not_of(' ') + 1;  // npos + 1 is 0.
  LayoutMemo::Key key;
  key.node = reinterpret_cast<uintptr_t>(node);
  key.outer_precedence = outer_precedence;
  key.at_end = std::string(at_end_text);
  key.column = Column();
  key.trailing_blanks = static_cast<int32_t>(output_.size() - kept);
  key.margin = indent_stack_.back().margin;
  key.continuation_indent = indent_stack_.back().continuation_indent;
  key.inside_or = indent_stack_.back().inside_or;
  key.nesting_depth = nesting_depth_;
  for (const Token& comment : deferred_comments_) {
    key.deferred.append(comment.value());
    key.deferred.push_back('\n');
  }

  auto found = memo_->layouts.find(key);
  if (found != memo_->layouts.end()) {
    const LayoutMemo::Layout& layout = found->second;
    output_.resize(kept);
    Append(layout.text);
    deferred_comments_ = layout.deferred_comments;
    return layout.penalty;
  }

  const int64_t penalty = PrintExpr(node, outer_precedence, at_end_text);
  LayoutMemo::Layout layout;
  layout.text = output_.substr(kept);
  layout.deferred_comments = deferred_comments_;
  layout.penalty = penalty;
  memo_->layouts.emplace(std::move(key), std::move(layout));
  return penalty;
}

int64_t BuildFilePrinter::Operand(const ParseNode* node, int outer_precedence,
                                  std::string_view at_end) {
  // Only block comments care where they stand, and they are never memoised.
  if (node->AsBlockComment())
    return PrintExpr(node, outer_precedence, at_end, Place::Operand);
  return Expr(node, outer_precedence, at_end);
}

int64_t BuildFilePrinter::Argument(const ParseNode* node,
                                   std::string_view at_end) {
  if (node->AsBlockComment())
    return PrintExpr(node, 0, at_end, Place::Argument);
  return Expr(node, 0, at_end);
}

int64_t BuildFilePrinter::PrintExpr(const ParseNode* node, int outer_precedence,
                                    std::string_view at_end_text,
                                    Place place) {
  std::string at_end(at_end_text);
  int64_t penalty = 0;
  ++nesting_depth_;

  // A commented node starts on a line of its own, its comments above it.
  // What trails the code before it ends that code's line, or it would run on
  // at the end of the first comment line.
  if (HasBeforeComments(node)) {
    TrimTrailingBlanks();
    FlushDeferredComments();
    if (Column() > 0) Append("\n");
    AppendMargin();
    for (const Token& comment : node->comments()->before()) {
      AppendTrimmed(comment.value());
      BreakLine();
    }
  }

  if (const AccessorNode* accessor = node->AsAccessor()) {
    Append(accessor->base().value());
    if (accessor->member()) {
      Append(".");
      Expr(accessor->member(), 0, std::string_view());
    } else {
      CHECK(accessor->subscript());
      Append("[");
      Operand(accessor->subscript(), 0, "]");
    }
  } else if (const BinaryNode* binop = node->AsBinary()) {
    penalty = PrintBinary(binop, outer_precedence, &at_end);
  } else if (const BlockNode* block = node->AsBlock()) {
    PrintBlockBody(BlockStyle::Open, block);
  } else if (const ConditionNode* condition = node->AsCondition()) {
    CHECK(at_end.empty());
    Append("if (");
    Operand(condition->condition(), 0, ") {");
    PrintBlockBody(BlockStyle::Opened, condition->if_true());
    if (const ParseNode* if_false = condition->if_false()) {
      Append(" else ");
      if (const BlockNode* else_block = if_false->AsBlock())
        PrintBlockBody(BlockStyle::Open, else_block);
      else
        Expr(if_false, 0, std::string_view());
    }
  } else if (const FunctionNode* call = node->AsFunction()) {
    penalty = PrintCall(call, &at_end);
  } else if (const IdentifierNode* identifier = node->AsIdentifier()) {
    Append(identifier->token().value());
  } else if (const LiteralNode* literal = node->AsLiteral()) {
    Append(literal->token().value());
  } else if (const BlockCommentNode* comment = node->AsBlockComment()) {
    PrintBlockComment(comment, place);
  } else if (const EndNode* end = node->AsEnd()) {
    Append(end->token().value());
  } else if (const ListNode* list = node->AsList()) {
    PrintListItems(list->contents(), list->end(), false);
  } else if (const UnaryNode* unary = node->AsUnary()) {
    Append(unary->op().value());
    Operand(unary->operand(), 6, std::string_view());
  } else {
    NOTREACHED() << "Unhandled case in Expr.";
  }

  // Suffix comments wait for the end of the line, after whatever else ends
  // it.
  if (!node->AsBlockComment()) DeferSuffixComments(node);
  Append(at_end);
  --nesting_depth_;
  return penalty;
}

int64_t BuildFilePrinter::PrintBinary(const BinaryNode* binop,
                                      int outer_precedence,
                                      std::string* at_end) {
  CHECK(precedence_.find(binop->op().value()) != precedence_.end());
  SortAssignedList(binop);

  const std::string_view op = binop->op().value();
  const int prec = precedence_.find(op)->second;
  const IndentEntry current = indent_stack_.back();
  if (prec < outer_precedence || (op == "&&" && current.inside_or)) {
    Append("(");
    at_end->insert(0, ")");
  }

  const int32_t start_line = LineCount();
  const int32_t start_column = Column();
  int32_t indent_column = start_column;
  if (IsAssignment(op)) {
    const ParseNode* right = binop->right();
    const ListNode* right_list = right->AsList();
    bool right_keeps_start =
        (right_list &&
         ItemsNeedOwnLines(right_list->contents(), right_list->end())) ||
        right->AsBlock();
    indent_column =
        right_keeps_start ? start_column : current.margin + kContinuationIndent;
  }
  if (current.continuation_indent) indent_column += kContinuationIndent;
  indent_stack_.push_back(
      {indent_column, current.continuation_indent, op == "||"});

  const bool left_is_multiline = PrintLeftOperand(binop, prec, start_column);
  const OperandLayout layout =
      ChooseRightLayout(binop, prec, start_column, left_is_multiline, *at_end);
  // After a line break the right side starts at the margin just pushed.
  const int64_t offset =
      layout == OperandLayout::NextLine
          ? std::abs(indent_column - start_column) * kOffsetPenalty
          : 0;
  PrintRightOperand(binop, layout, prec, start_column, *at_end);
  // A broken list leaves what ends the expression to the caller.
  if (layout != OperandLayout::BrokenList) at_end->clear();

  indent_stack_.pop_back();
  return static_cast<int64_t>(LineCount() - start_line) * nesting_depth_ *
             kLineBreakPenalty +
         offset;
}

bool BuildFilePrinter::PrintLeftOperand(const BinaryNode* binop, int prec,
                                        int32_t start_column) {
  // The left side is printed once, in a trial, and its text reused.
  const std::string at_end = " " + std::string(binop->op().value());
  Trial left = PrintTrial([&](BuildFilePrinter& trial) {
    return trial.Operand(binop->left(), LeftPrecedence(binop, prec), at_end);
  });
  const bool is_multiline = left.output.find('\n') != std::string::npos;
  Append(std::string_view(left.output).substr(static_cast<size_t>(start_column)));
  // The trial started from this printer's deferred comments; what it holds
  // now is what is still pending after its text, never a second copy.
  deferred_comments_ = std::move(left.deferred_comments);
  return is_multiline;
}

BuildFilePrinter::OperandLayout BuildFilePrinter::ChooseRightLayout(
    const BinaryNode* binop, int prec, int32_t start_column,
    bool left_is_multiline, std::string_view at_end) const {
  const bool is_assignment = IsAssignment(binop->op().value());
  const ListNode* right_list = binop->right()->AsList();
  // Each trial runs on to the end of the line, where the operator's own
  // comments and any deferred ones are printed.
  auto trial_of = [&](OperandLayout layout) {
    return ScoreTrial([&](BuildFilePrinter& trial) {
      const int64_t penalty =
          trial.PrintRightOperand(binop, layout, prec, start_column, at_end);
      trial.AppendNodeSuffixComments(binop);
      trial.FlushDeferredComments();
      return penalty;
    });
  };

  Trial same_line = trial_of(OperandLayout::SameLine);
  if (!is_assignment && left_is_multiline) {
    same_line.penalty +=
        (CountLines(same_line.output) - 1) * kBrokenLinePenalty;
  }
  const Trial next_line = trial_of(OperandLayout::NextLine);

  // A list that would fit on one line, broken anyway from this line. A list
  // with comments above it is left out: only Expr prints those.
  const bool try_broken_list =
      is_assignment && right_list &&
      !ItemsNeedOwnLines(right_list->contents(), right_list->end()) &&
      !HasBeforeComments(right_list);
  int64_t penalty_broken_list = 0;
  bool broken_list_too_wide = true;
  if (try_broken_list) {
    const Trial broken_list = trial_of(OperandLayout::BrokenList);
    penalty_broken_list = broken_list.penalty;
    broken_list_too_wide = HasOverlongLine(broken_list.output);
  }

  // When every layout is too wide, breaking would not make it readable.
  const bool too_wide_everywhere = HasOverlongLine(same_line.output) &&
                                   HasOverlongLine(next_line.output) &&
                                   broken_list_too_wide;

  if (same_line.penalty < next_line.penalty || too_wide_everywhere)
    return OperandLayout::SameLine;
  if (try_broken_list && penalty_broken_list < next_line.penalty)
    return OperandLayout::BrokenList;
  return OperandLayout::NextLine;
}

int64_t BuildFilePrinter::PrintRightOperand(const BinaryNode* binop,
                                            OperandLayout layout, int prec,
                                            int32_t start_column,
                                            std::string_view at_end) {
  const ParseNode* right = binop->right();
  switch (layout) {
    case OperandLayout::SameLine:
      Append(" ");
      return Operand(right, prec + 1, at_end);
    case OperandLayout::NextLine:
      BreakLine();
      return Operand(right, prec + 1, at_end);
    case OperandLayout::BrokenList: {
      const ListNode* list = right->AsList();
      Append(" ");
      indent_stack_.push_back({start_column, false, false});
      PrintListItems(list->contents(), list->end(), true);
      indent_stack_.pop_back();
      return 0;
    }
  }
  NOTREACHED() << "Unhandled operand layout.";
  return 0;
}

int64_t BuildFilePrinter::PrintCall(const FunctionNode* call,
                                    std::string* at_end) {
  const int32_t start_line = LineCount();
  const int32_t start_column = Column();
  Append(call->function().value());
  Append("(");

  const NodeList& args = call->args()->contents();
  const EndNode* end = call->args()->end();

  bool force_broken = HasBeforeComments(end);
  for (const auto& arg : args) {
    // A comment argument runs to the end of its line, so nothing may follow
    // it there.
    if (HasBeforeComments(arg.get()) || arg->AsBlockComment())
      force_broken = true;
  }

  std::string terminator = ")";
  if (call->block()) terminator += " {";
  terminator += *at_end;

  // One binary argument (a long condition, say) needs no extra indent.
  const bool continuation_indent = !(args.size() == 1 && args[0]->AsBinary());

  const int64_t penalty_one_line = TrialCallArguments(
      args, CallLayout::OneLine, continuation_indent, start_column, terminator);
  const int64_t penalty_same_line =
      TrialCallArguments(args, CallLayout::SameLine, continuation_indent,
                         start_column, terminator);
  const int64_t penalty_next_line =
      TrialCallArguments(args, CallLayout::NextLine, continuation_indent,
                         start_column, terminator);

  int64_t penalty = penalty_next_line;
  bool stays_on_one_line = false;
  if (penalty_one_line < penalty_next_line ||
      penalty_same_line < penalty_next_line) {
    penalty = std::min(penalty_one_line, penalty_same_line);
    stays_on_one_line = !force_broken && penalty_one_line <= penalty_same_line;
  }

  if (!(stays_on_one_line && args.empty())) {
    // Right after the "(" a comment would be read back as trailing it.
    const bool comment_first = !args.empty() && args[0]->AsBlockComment();
    if (penalty_next_line < penalty_same_line || comment_first) {
      indent_stack_.push_back(
          {indent_stack_.back().margin + kContinuationIndent,
           continuation_indent, false});
      BreakLine();
    } else {
      indent_stack_.push_back({Column(), continuation_indent, false});
    }

    for (size_t i = 0; i < args.size(); ++i) {
      const ParseNode* x = args[i].get();
      const bool is_last = i + 1 == args.size();
      if (i > 0) {
        if (stays_on_one_line)
          Append(" ");
        else
          BreakLine();
      }
      Argument(x, is_last || x->AsBlockComment() ? std::string_view() : ",");
      CHECK(!x->comments() || x->comments()->after().empty());
      if (x->AsBlockComment() && !is_last) BreakLine();
    }
    // A comment ending the arguments keeps a blank line below it: it is then
    // read back as a comment argument again, and the "," before it stays
    // valid instead of becoming a trailing comma before the ")".
    if (!args.empty() && args.back()->AsBlockComment() &&
        !HasBeforeComments(end)) {
      BreakLine();
      BreakLine();
    }

    if (HasBeforeComments(end)) {
      if (!args.empty()) BreakLine();
      for (const Token& comment : end->comments()->before()) {
        BreakLine();
        AppendTrimmed(comment.value());
      }
      BreakLine();
    }
    indent_stack_.pop_back();
  }

  DeferSuffixComments(end);
  Append(")");
  // Whatever ends the call follows its block, so that "f() { }," inside a
  // list keeps the block attached to the call.
  if (call->block()) {
    Append(" ");
    PrintBlockBody(BlockStyle::Open, call->block());
  }
  Append(*at_end);
  at_end->clear();

  return static_cast<int64_t>(LineCount() - start_line) * nesting_depth_ *
             kLineBreakPenalty +
         penalty;
}

int64_t BuildFilePrinter::TrialCallArguments(const NodeList& args,
                                             CallLayout layout,
                                             bool continuation_indent,
                                             int32_t start_column,
                                             std::string_view terminator) const {
  const int32_t next_line_margin =
      indent_stack_.back().margin + kContinuationIndent;
  Trial trial = ScoreTrial([&](BuildFilePrinter& printer) {
    const int32_t margin =
        layout == CallLayout::NextLine ? next_line_margin : printer.Column();
    printer.indent_stack_.push_back({margin, continuation_indent, false});
    int64_t penalty = 0;
    if (layout == CallLayout::NextLine) {
      printer.BreakLine();
      if (!args.empty())
        penalty += std::abs(printer.Column() - start_column) * kOffsetPenalty;
    }
    const std::string_view separator =
        layout == CallLayout::OneLine ? ", " : ",";
    for (size_t i = 0; i < args.size(); ++i) {
      const bool is_last = i + 1 == args.size();
      penalty += printer.Argument(args[i].get(),
                                  is_last ? std::string_view() : separator);
      if (!is_last && layout != CallLayout::OneLine) printer.BreakLine();
    }
    printer.Append(terminator);
    return penalty;
  });
  // Only the one-line layout pays for lines it did not mean to break.
  if (layout == CallLayout::OneLine)
    trial.penalty += (CountLines(trial.output) - 1) * kBrokenLinePenalty;
  return trial.penalty;
}

void BuildFilePrinter::PrintListItems(const NodeList& items, const EndNode* end,
                                      bool force_broken) {
  Append("[");
  const bool broken = force_broken || ItemsNeedOwnLines(items, end);
  if (items.size() == 1 && !broken) {
    Append(" ");
    Expr(items[0].get(), 0, std::string_view());
    const auto& list = items;
    CHECK(!list[0]->comments() || list[0]->comments()->after().empty());
    Append(" ");
  } else if (broken) {
    PrintBrokenItems(items, end, true);
  }
  DeferSuffixComments(end);
  Append("]");
}

void BuildFilePrinter::PrintBlockBody(BlockStyle style,
                                      const BlockNode* block) {
  if (style == BlockStyle::Open) Append("{");
  SortImportRuns(block->statements());
  PrintBrokenItems(block->statements(), block->end(), false);
  DeferSuffixComments(block->end());
  Append("}");
}

void BuildFilePrinter::PrintBrokenItems(const NodeList& items,
                                        const EndNode* end, bool with_commas) {
  indent_stack_.push_back(
      {indent_stack_.back().margin + kBodyIndent, with_commas, false});
  for (size_t i = 0; i < items.size(); ++i) {
    const ParseNode* x = items[i].get();
    EndItemLine();
    if (i > 0 && HasBeforeComments(x) && !EndsWithBlankLine()) BreakLine();
    Expr(x, 0, with_commas && !x->AsBlockComment() ? "," : std::string_view());
    CHECK(!x->comments() || x->comments()->after().empty());
    if (i + 1 < items.size() && !EndsWithBlankLine() &&
        NeedsBlankLineBetween(x, items[i + 1].get()))
      BreakLine();
  }
  // The comments trailing a block comment are printed as a paragraph of
  // their own below it, which reads back as one more item.
  const ParseNode* last = items.empty() ? nullptr : items.back().get();
  const bool last_is_two_paragraphs =
      last && last->AsBlockComment() && HasSuffixComments(last);
  if (end && HasBeforeComments(end)) {
    if (items.size() >= 2 || last_is_two_paragraphs) BreakLine();
    for (const Token& comment : end->comments()->before()) {
      BreakLine();
      AppendTrimmed(comment.value());
    }
  } else if (last && last->AsBlockComment() &&
             (items.size() >= 2 || last_is_two_paragraphs)) {
    // Without the blank line below it a block comment ending the body would
    // read back as a comment above the closing token, and print differently
    // then. A lone one may become that: it prints the same either way.
    BreakLine();
  }
  indent_stack_.pop_back();
  EndItemLine();
}
