#include "printer/formatter_sorting.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "printer/comment_rehoming.h"
#include "printer/tree_edit.h"
#include "lang/list_sorting.h"
#include "lang/location.h"
#include "lang/parse_tree.h"

namespace {

constexpr std::string_view kNoSort = "# NOSORT";

// A comment token keeps any carriage return of a CRLF file; the printer
// writes comments trimmed, so they are compared trimmed too.
bool IsNoSortComment(const Token& comment) {
  std::string_view text = comment.value();
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
          text.back() == '\v' || text.back() == '\f'))
    text.remove_suffix(1);
  return text == kNoSort;
}

bool SortingTurnedOff(const BinaryNode* binop) {
  const NodeComments* comments = binop->comments();
  if (!comments || comments->before().empty()) return false;
  return IsNoSortComment(comments->before().front()) ||
         IsNoSortComment(comments->before().back());
}

bool IsSortableItem(const ParseNode* item) {
  return item->AsLiteral() || item->AsIdentifier() || item->AsAccessor();
}

void SetItemLine(const ParseNode* item, int line) {
  if (const LiteralNode* literal = item->AsLiteral()) {
    MutableNode(literal)->set_token(TokenOnLine(literal->token(), line));
  } else if (const IdentifierNode* identifier = item->AsIdentifier()) {
    MutableNode(identifier)->set_token(TokenOnLine(identifier->token(), line));
  } else if (const AccessorNode* accessor = item->AsAccessor()) {
    MutableNode(accessor)->set_base(TokenOnLine(accessor->base(), line));
  }
}

// Moves a whole call to start on `line`: the name, "(" and ")", the ")"
// also taking the column and offset of the "(". A call written over several
// lines keeps its height, or the statement below it would seem a blank line
// away once the call has been printed broken.
void SetCallLine(const FunctionNode* call, int line) {
  const ListNode* args = call->args();
  const int height = args->end()->token().location().line_number() -
                     call->function().location().line_number();
  FunctionNode* mutable_call = MutableNode(call);
  mutable_call->set_function(TokenOnLine(call->function(), line));
  Token begin = TokenOnLine(args->begin_token(), line);
  MutableNode(args)->set_begin_token(begin);
  const Token& end = args->end()->token();
  const Location& at = begin.location();
  MutableNode(args->end())
      ->set_token(Token(Location(at.file(), line + std::max(height, 0),
                                 at.column_number(), at.byte()),
                        end.type(), end.value()));
}

bool IsImport(const ParseNode* statement) {
  const FunctionNode* call = statement->AsFunction();
  return call && call->function().value() == "import";
}

// The last line a statement occupies, its trailing suffix comment included.
int LastLineOf(const ParseNode* node) {
  int line = node->Range().end().line_number();
  int suffix_line = SuffixCommentTreeWalk(node);
  return suffix_line != -1 && suffix_line > line ? suffix_line : line;
}

std::string_view ImportKey(const ParseNode* statement) {
  const auto& args = statement->AsFunction()->args()->contents();
  if (args.empty() || !args[0]->AsLiteral()) return std::string_view();
  return args[0]->AsLiteral()->token().value();
}

bool IsSourceAbsolute(std::string_view key) {
  return key.size() >= 3 && key.substr(0, 3) == "\"//";
}

}  // namespace

void SortAssignedList(const BinaryNode* binop) {
  std::string_view op = binop->op().value();
  if (op != "=" && op != "+=" && op != "-=") return;
  const IdentifierNode* variable = binop->left()->AsIdentifier();
  const ListNode* list = binop->right()->AsList();
  if (!variable || !list || SortingTurnedOff(binop)) return;

  std::string_view name = variable->token().value();
  bool by_text = name.ends_with("sources") || name == "public";
  bool as_labels = !by_text && name.ends_with("deps");
  if (!by_text && !as_labels) return;

  auto& items = MutableNodeList(list->contents());
  auto all_sortable = [&](const SortRange& range) {
    return std::all_of(
        items.begin() + range.begin, items.begin() + range.end,
        [](const auto& item) { return IsSortableItem(item.get()); });
  };
  std::vector<SortRange> ranges;
  for (const SortRange& range : SplitSortRanges(*list)) {
    if (all_sortable(range)) {
      ranges.push_back(range);
      continue;
    }
    // The printer puts a blank line above every commented item but the
    // first, and read back that blank line splits the range there. A range
    // that cannot be sorted whole is sorted in those parts now, as it would
    // be when the output is formatted again.
    size_t start = range.begin;
    for (size_t i = range.begin + 1; i < range.end; ++i) {
      if (!HasBeforeComments(items[i].get())) continue;
      ranges.push_back(SortRange{start, i});
      start = i;
    }
    ranges.push_back(SortRange{start, range.end});
  }

  for (const SortRange& range : ranges) {
    if (!all_sortable(range)) continue;
    auto begin = items.begin() + range.begin;
    auto end = items.begin() + range.end;

    const ParseNode* old_first = begin->get();
    int first_line = old_first->Range().begin().line_number();
    if (by_text)
      SortItemsByText(begin, end);
    else
      SortItemsAsLabels(begin, end);

    // The comment that headed the range keeps heading it.
    const ParseNode* new_first = begin->get();
    if (new_first != old_first && HasBeforeComments(old_first)) {
      std::vector<Token> moved = old_first->comments()->before();
      NodeComments* target = MutableNode(new_first)->comments_mutable();
      for (const Token& comment : moved) target->append_before(comment);
      ClearBeforeComments(old_first);
    }

    // Consecutive lines, so no blank line appears inside the range.
    int line = first_line;
    for (auto it = begin; it != end; ++it) {
      SetItemLine(it->get(), line);
      line = (*it)->Range().end().line_number() + 1;
    }
  }
}

bool ImportRunOrder(const ParseNode* a, const ParseNode* b) {
  std::string_view a_key = ImportKey(a);
  std::string_view b_key = ImportKey(b);
  bool a_absolute = IsSourceAbsolute(a_key);
  bool b_absolute = IsSourceAbsolute(b_key);
  if (a_absolute != b_absolute) return a_absolute;
  return a_key < b_key;
}

void SortImportRuns(const std::vector<std::unique_ptr<ParseNode>>& statements) {
  auto& list = MutableNodeList(statements);
  // Where the previous run ended, so a run moved up stays apart from it.
  int previous_run_last_line = -1;
  size_t i = 0;
  while (i < list.size()) {
    if (!IsImport(list[i].get())) {
      ++i;
      continue;
    }
    size_t run_begin = i;
    size_t run_end = i + 1;
    while (run_end < list.size() && IsImport(list[run_end].get()) &&
           list[run_end]->Range().begin().line_number() <=
               LastLineOf(list[run_end - 1].get()) + 1)
      ++run_end;

    int first_line = list[run_begin]->Range().begin().line_number();
    if (previous_run_last_line != -1)
      first_line = std::max(first_line, previous_run_last_line + 2);

    std::sort(list.begin() + run_begin, list.begin() + run_end,
              [](const auto& a, const auto& b) {
                return ImportRunOrder(a.get(), b.get());
              });

    const ParseNode* previous = nullptr;
    for (size_t k = run_begin; k < run_end; ++k) {
      const ParseNode* statement = list[k].get();
      int line =
          previous ? previous->Range().end().line_number() + 1 : first_line;
      // A comment line sits above a moved statement. The first one keeps
      // the line it started on, which already lies below its comments.
      if (previous && HasBeforeComments(statement)) ++line;
      SetCallLine(statement->AsFunction(), line);
      previous = statement;
    }
    previous_run_last_line = previous->Range().end().line_number();
    i = run_end;
  }
}
