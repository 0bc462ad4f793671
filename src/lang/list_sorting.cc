#include "lang/list_sorting.h"

#include <algorithm>

#include "lang/parse_tree.h"

namespace {

bool IsQuoted(std::string_view key) {
  return !key.empty() && key.front() == '"' && key.back() == '"';
}

// ":name" labels first, then other relative labels, then "//" labels, then
// everything that is not a string.
int LabelClass(std::string_view key) {
  if (key.size() > 1 && IsQuoted(key)) {
    if (key[1] == ':') return 0;
    if (key[1] == '/') return 2;
    return 1;
  }
  return 3;
}

// A blank line stands between the previous item and the item's own comment
// lines above it.
bool StartsNewGroup(const ParseNode& previous, const ParseNode& item) {
  const NodeComments* comments = item.comments();
  if (!comments || comments->before().empty()) return false;
  int comment_lines = static_cast<int>(comments->before().size());
  return item.Range().begin().line_number() >
         previous.Range().end().line_number() + comment_lines + 1;
}

}  // namespace

std::vector<SortRange> SplitSortRanges(const ListNode& list) {
  const auto& contents = list.contents();
  std::vector<SortRange> ranges;
  size_t start = 0;
  const ParseNode* previous = nullptr;
  for (size_t i = 0; i < contents.size(); ++i) {
    const ParseNode& item = *contents[i];
    bool is_comment = item.AsBlockComment() != nullptr;
    if (is_comment || (previous && StartsNewGroup(*previous, item))) {
      if (i > start) {
        ranges.push_back(SortRange{start, i});
        // A commented item opens the next group; a block comment is in none.
        start = is_comment ? i + 1 : i;
      } else {
        // Splitting right at the start of a group: the item keeps its place.
        start = i + 1;
      }
    }
    previous = &item;
  }
  if (start != contents.size())
    ranges.push_back(SortRange{start, contents.size()});
  return ranges;
}

std::string_view GetItemSortKey(const ParseNode& item) {
  if (const LiteralNode* literal = item.AsLiteral())
    return literal->token().value();
  if (const IdentifierNode* identifier = item.AsIdentifier())
    return identifier->token().value();
  if (const AccessorNode* accessor = item.AsAccessor())
    return accessor->base().value();
  return std::string_view();
}

void SplitLabelText(std::string_view key, std::string_view* first,
                    std::string_view* second) {
  size_t colon = std::string_view::npos;
  if (IsQuoted(key)) {
    key = key.size() > 1 ? key.substr(1, key.size() - 2) : std::string_view();
    colon = key.find(':');
  }
  if (colon == std::string_view::npos) {
    *first = key;
    *second = std::string_view();
  } else {
    *first = key.substr(0, colon);
    *second = key.substr(colon + 1);
  }
}

// std::string_view compares its bytes as unsigned values.
bool CompareItemsByText(const ParseNode& a, const ParseNode& b) {
  return GetItemSortKey(a) < GetItemSortKey(b);
}

bool CompareItemsAsLabels(const ParseNode& a, const ParseNode& b) {
  std::string_view a_key = GetItemSortKey(a);
  std::string_view b_key = GetItemSortKey(b);
  int a_class = LabelClass(a_key);
  int b_class = LabelClass(b_key);
  if (a_class != b_class) return a_class < b_class;
  std::string_view a_first, a_second, b_first, b_second;
  SplitLabelText(a_key, &a_first, &a_second);
  SplitLabelText(b_key, &b_first, &b_second);
  if (a_first != b_first) return a_first < b_first;
  return a_second < b_second;
}

void SortItemsByText(ListItemIterator begin, ListItemIterator end) {
  std::sort(begin, end, [](const auto& a, const auto& b) {
    return CompareItemsByText(*a, *b);
  });
}

void SortItemsAsLabels(ListItemIterator begin, ListItemIterator end) {
  std::sort(begin, end, [](const auto& a, const auto& b) {
    return CompareItemsAsLabels(*a, *b);
  });
}
