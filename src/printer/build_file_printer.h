#ifndef PRINTER_BUILD_FILE_PRINTER_H_
#define PRINTER_BUILD_FILE_PRINTER_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lang/token.h"

class BlockCommentNode;
class BlockNode;
class BinaryNode;
class EndNode;
class FunctionNode;
class ParseNode;

// What FormatBuildFileText dumps of the parse tree, to standard error, before
// it prints the formatted text.
enum class DumpTreeFormat : int32_t {
  None = 0,
  Text = 1,
  Json = 2,
};

// Lays out build-file text canonically. False after a tokenizer or parser
// error, which has been printed; `output` is then left unchanged.
bool FormatBuildFileText(std::string_view input, DumpTreeFormat dump,
                         std::string* output);

// The canonical text of a file parsed from `tokens`, as FormatBuildFileText
// prints it. The tree is changed on the way: comments move to the nodes that
// print them, and the lists and import runs the printer sorts end up sorted.
// The text is read back and printed again until it no longer changes (a few
// times at most), so formatting it once more gives the same bytes.
std::string FormatParsedFile(const BlockNode* file,
                             const std::vector<Token>& tokens);

// Whether a blank line separates two neighbouring statements or list items.
bool NeedsBlankLineBetween(const ParseNode* a, const ParseNode* b);

// Whether a bracketed list must be broken, one item per line.
bool ItemsNeedOwnLines(const std::vector<std::unique_ptr<ParseNode>>& items,
                       const EndNode* end);

// One entry of the printer's indent stack.
struct IndentEntry {
  // Column at which every new line of the current construct starts.
  int32_t margin = 0;
  // Binary expressions begun here indent their continuation 4 more.
  bool continuation_indent = false;
  // Inside the operands of "||": an "&&" here gets parentheses.
  bool inside_or = false;
};

// The state of printing one parse tree. Layouts are chosen by printing
// alternatives into trial printers and comparing their penalties.
class BuildFilePrinter {
 public:
  BuildFilePrinter();
  ~BuildFilePrinter();

  BuildFilePrinter(const BuildFilePrinter&) = delete;
  BuildFilePrinter& operator=(const BuildFilePrinter&) = delete;

  // Prints a whole file; the printer sorts lists and import runs of the tree
  // in place while it prints.
  void PrintFile(const BlockNode* file);

  // The text printed so far.
  const std::string& output() const { return output_; }
  std::string TakeOutput();

 private:
  enum class BlockStyle {
    Open,    // The "{" is still to be printed.
    Opened,  // The "{" is already printed.
  };
  using NodeList = std::vector<std::unique_ptr<ParseNode>>;
  // Where a node is printed: as a statement or list item, as a call
  // argument, or as an operand (or condition, or subscript) of an expression.
  enum class Place {
    Item,
    Argument,
    Operand,
  };

  // Output primitives.
  void Append(std::string_view text);
  void AppendTrimmed(std::string_view text);
  void AppendMargin();
  void TrimTrailingBlanks();
  void BreakLine();
  // BreakLine after an item or statement, unless it already ended with a
  // blank line: then only the margin of the next line.
  void EndItemLine();
  // Whether the current line holds nothing but blanks (and a trial's filler
  // for a parent line of blanks).
  bool LineIsBlank() const;
  bool EndsWithBlankLine() const;
  int32_t Column() const;
  int32_t LineCount() const { return newline_count_ + 1; }

  // Comments.
  void FlushDeferredComments();
  void AppendNodeSuffixComments(const ParseNode* node);
  void AppendCommentLines(const std::vector<Token>& comments);
  void DeferSuffixComments(const ParseNode* node);

  // Penalties.
  int64_t LayoutPenalty(std::string_view text) const;
  static bool HasOverlongLine(std::string_view text);
  void PrepareTrial(BuildFilePrinter* trial) const;
  // What printing one layout into a trial printer came to.
  struct Trial {
    // Starts with the filler standing for the current line.
    std::string output;
    // Still pending at the end of the output.
    std::vector<Token> deferred_comments;
    int64_t penalty = 0;
  };
  // Runs `print` (int64_t(BuildFilePrinter&), giving a penalty) on a trial
  // printer started from this one's state.
  template <typename Print>
  Trial PrintTrial(Print&& print) const;
  // PrintTrial, the layout penalty of the trial's output added.
  template <typename Print>
  Trial ScoreTrial(Print&& print) const;

  // Layout. Expr prints one expression or statement followed by `at_end` and
  // returns its penalty.
  int64_t Expr(const ParseNode* node, int outer_precedence,
               std::string_view at_end);
  // Expr for an operand, which a block comment may stand for.
  int64_t Operand(const ParseNode* node, int outer_precedence,
                  std::string_view at_end);
  // Expr for a call argument.
  int64_t Argument(const ParseNode* node, std::string_view at_end);
  // Expr without the memo: always lays the node out anew.
  int64_t PrintExpr(const ParseNode* node, int outer_precedence,
                    std::string_view at_end, Place place = Place::Item);
  void PrintBlockComment(const BlockCommentNode* comment, Place place);
  int64_t PrintBinary(const BinaryNode* binop, int outer_precedence,
                      std::string* at_end);
  // The ways PrintBinary may place the right operand.
  enum class OperandLayout {
    SameLine,    // After the operator.
    NextLine,    // On the next line, at the margin.
    BrokenList,  // A list after the operator, one item per line anyway.
  };
  // Prints the left operand and the operator, worked out in a trial;
  // whether that text spans lines.
  bool PrintLeftOperand(const BinaryNode* binop, int prec,
                        int32_t start_column);
  // The layout of the right operand with the least penalty, each tried in a
  // trial printer; `at_end` is what follows the right operand.
  OperandLayout ChooseRightLayout(const BinaryNode* binop, int prec,
                                  int32_t start_column, bool left_is_multiline,
                                  std::string_view at_end) const;
  // Prints what follows the operator in `layout`, `at_end` after it except
  // for a broken list; the penalty of the operand.
  int64_t PrintRightOperand(const BinaryNode* binop, OperandLayout layout,
                            int prec, int32_t start_column,
                            std::string_view at_end);
  int64_t PrintCall(const FunctionNode* call, std::string* at_end);
  // The ways PrintCall may place the arguments of a call.
  enum class CallLayout {
    OneLine,   // All on the line of the "(".
    SameLine,  // The first after the "(", one per line.
    NextLine,  // From the next line, 4 in, one per line.
  };
  // The penalty of printing the arguments in `layout`, worked out in a trial
  // printer; `terminator` is what follows the last argument.
  int64_t TrialCallArguments(const NodeList& args, CallLayout layout,
                             bool continuation_indent, int32_t start_column,
                             std::string_view terminator) const;
  void PrintListItems(const NodeList& items, const EndNode* end,
                      bool force_broken);
  void PrintBlockBody(BlockStyle style, const BlockNode* block);
  // The broken body shared by lists and blocks: one item per line at the
  // margin + 2, then the end node's comments and the closing line break.
  void PrintBrokenItems(const NodeList& items, const EndNode* end,
                        bool with_commas);

  std::string output_;
  // Newlines in output_, kept so the line count costs nothing.
  int32_t newline_count_ = 0;
  // Offset of the current line in output_, kept so the column costs nothing.
  size_t line_start_ = 0;
  // End of a trial's filler when it stands for a line of blanks, else 0.
  size_t blank_filler_end_ = 0;
  // Comment tokens waiting for the end of the current line.
  std::vector<Token> deferred_comments_;
  // Expressions being printed, the current one included.
  int32_t nesting_depth_ = 0;
  // Never empty; the top entry is the current one.
  std::vector<IndentEntry> indent_stack_;
  // Operator text to precedence; one table shared by all printers.
  const std::map<std::string_view, int>& precedence_;

  // Layouts already worked out for a node in a given printer state, shared
  // by a printer and all its trials. Null outside PrintFile.
  struct LayoutMemo;
  std::unique_ptr<LayoutMemo> own_memo_;
  LayoutMemo* memo_ = nullptr;
};

#endif  // PRINTER_BUILD_FILE_PRINTER_H_
