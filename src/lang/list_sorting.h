#ifndef LANG_LIST_SORTING_H_
#define LANG_LIST_SORTING_H_

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

class ListNode;
class ParseNode;

// Sorting of list items for the formatter. Authors divide long lists into
// groups, separated by a comment of its own or by a blank line before a
// commented item; each group is sorted by itself. Items move as whole nodes,
// so their comments travel with them.

// Indexes [begin, end) into ListNode::contents() of one group that may be
// sorted by itself. Never holds a BlockCommentNode.
struct SortRange {
  size_t begin = 0;
  size_t end = 0;

  bool operator==(const SortRange& other) const = default;
};

// The groups of the list's items, in source order, not overlapping.
std::vector<SortRange> SplitSortRanges(const ListNode& list);

using ListItemIterator = std::vector<std::unique_ptr<ParseNode>>::iterator;

// Sorts the items in [begin, end) by CompareItemsByText. Not stable.
void SortItemsByText(ListItemIterator begin, ListItemIterator end);

// Sorts the items in [begin, end) by CompareItemsAsLabels. Not stable.
void SortItemsAsLabels(ListItemIterator begin, ListItemIterator end);

// The text an item sorts by: a literal's token text (a string keeps its
// quotes), an identifier's name, an accessor's base name; empty otherwise.
std::string_view GetItemSortKey(const ParseNode& item);

// Whether a's sort key is less than b's, bytewise (a prefix first).
bool CompareItemsByText(const ParseNode& a, const ParseNode& b);

// Whether a sorts before b as a label: ":name" strings first, then other
// relative labels, then "//" labels, then everything that is not a string;
// within a class by the text before the first ':' and then the text after it.
bool CompareItemsAsLabels(const ParseNode& a, const ParseNode& b);

// The two parts of a label key: inside the quotes, the text before the first
// ':' and the text after it (empty without a ':'). A key that is not quoted is
// its first part as a whole.
void SplitLabelText(std::string_view key, std::string_view* first,
                    std::string_view* second);

#endif  // LANG_LIST_SORTING_H_
