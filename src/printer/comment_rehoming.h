#ifndef PRINTER_COMMENT_REHOMING_H_
#define PRINTER_COMMENT_REHOMING_H_

#include <vector>

#include "lang/token.h"

class BlockNode;
class ParseNode;

// Where comments sit in a parse tree the printer prints, and the passes that
// move them, before printing, to the nodes that print them.

// Gives every comment of `file` a home where the printer prints it and
// prints it the same way read back: comments the tree holds nowhere, comment
// lines before a "{" or "(", comments trailing a block comment, and comments
// after an expression that a broken layout would hand to its last part.
// `tokens` are the tokens `file` was parsed from.
void RehomeComments(const BlockNode* file, const std::vector<Token>& tokens);

// Whether the node has comments on the lines above it / after it.
bool HasBeforeComments(const ParseNode* node);
bool HasSuffixComments(const ParseNode* node);

// Line of the suffix comment that ends the subtree of `node`, or -1.
int SuffixCommentTreeWalk(const ParseNode* node);

#endif  // PRINTER_COMMENT_REHOMING_H_
