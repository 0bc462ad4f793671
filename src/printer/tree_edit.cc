/*
 * Changes a parse tree in place by casting away the const of its accessors: node lists can be
 * reordered, and comments cleared, prepended or moved from one node to another.
 */
#include "printer/tree_edit.h"

#include <utility>

#include "lang/location.h"

std::vector<std::unique_ptr<ParseNode>>& MutableNodeList(
    const std::vector<std::unique_ptr<ParseNode>>& nodes) {
  return const_cast<std::vector<std::unique_ptr<ParseNode>>&>(nodes);
}

Token TokenOnLine(const Token& token, int line) {
  const Location& old = token.location();
  return Token(Location(old.file(), line, old.column_number(), old.byte()),
               token.type(), token.value());
}

void ClearBeforeComments(const ParseNode* node) {
  if (!node->comments()) return;
  const_cast<std::vector<Token>&>(node->comments()->before()).clear();
}

void PrependBeforeComments(const ParseNode* node,
                           const std::vector<Token>& comments) {
  if (comments.empty()) return;
  // A copy, because the clear below empties the vector it came from; new comments can only be
  // appended, so the list is rebuilt.
  std::vector<Token> own;
  if (node->comments()) own = node->comments()->before();
  ClearBeforeComments(node);
  NodeComments* target = MutableNode(node)->comments_mutable();
  for (const Token& c : comments) target->append_before(c);
  for (const Token& c : own) target->append_before(c);
}

void MoveSuffixComments(const ParseNode* from, const ParseNode* to) {
  if (!from->comments() || from->comments()->suffix().empty()) return;
  auto& moved = const_cast<std::vector<Token>&>(from->comments()->suffix());
  NodeComments* target = MutableNode(to)->comments_mutable();
  for (const Token& c : moved) target->append_suffix(c);
  // Without this the comments would hang on both nodes. The two nodes must differ, or this would
  // drop them altogether.
  moved.clear();
}
