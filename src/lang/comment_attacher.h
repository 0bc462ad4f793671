#ifndef LANG_COMMENT_ATTACHER_H_
#define LANG_COMMENT_ATTACHER_H_

#include <vector>

#include "lang/token.h"

class BlockNode;
class ParseNode;

// Hands the line and suffix comments of a parsed file (each list in source
// order) to the nodes of its tree, so the formatter can put them back: a line
// comment goes to the first node, in pre-order, that begins after it (comments
// after everything go to the file block as after comments); a suffix comment
// goes to the single-line node (not a call, list or block) that ends last
// before it.
void AttachComments(BlockNode* file, const std::vector<Token>& line_comments,
                    const std::vector<Token>& suffix_comments);

// Appends `node` to `pre`, then visits its children in source order, then
// appends `node` to `post`. A null node adds nothing.
void TraverseOrder(const ParseNode* node, std::vector<const ParseNode*>* pre,
                   std::vector<const ParseNode*>* post);

#endif  // LANG_COMMENT_ATTACHER_H_
