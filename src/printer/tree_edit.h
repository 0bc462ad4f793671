#ifndef PRINTER_TREE_EDIT_H_
#define PRINTER_TREE_EDIT_H_

#include <memory>
#include <vector>

#include "lang/parse_tree.h"
#include "lang/token.h"

// Write access to a parse tree that the printer parsed for itself and never
// evaluates. The tree hands out const nodes only, because evaluated trees are
// shared between threads; every node was created non-const by the parser, so
// writing through these is sound for the printer's own tree.

template <typename Node>
Node* MutableNode(const Node* node) {
  return const_cast<Node*>(node);
}

// The statements of a block or the items of a list, to reorder them.
std::vector<std::unique_ptr<ParseNode>>& MutableNodeList(
    const std::vector<std::unique_ptr<ParseNode>>& nodes);

// A copy of `token` moved to `line`, keeping its column and byte offset.
Token TokenOnLine(const Token& token, int line);

// Empties the node's before comments (when it has any).
void ClearBeforeComments(const ParseNode* node);

// Moves the suffix comments of `from` (when it has any) behind those of `to`.
void MoveSuffixComments(const ParseNode* from, const ParseNode* to);

// Puts `comments` in front of the node's own before comments.
void PrependBeforeComments(const ParseNode* node,
                           const std::vector<Token>& comments);

#endif  // PRINTER_TREE_EDIT_H_
