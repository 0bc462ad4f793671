#include "lang/comment_attacher.h"

#include "base/logging.h"
#include "lang/parse_tree.h"

void TraverseOrder(const ParseNode* node, std::vector<const ParseNode*>* pre,
                   std::vector<const ParseNode*>* post) {
  if (!node) return;
  pre->push_back(node);
  // Leaves first: they are most of any tree.
  if (node->AsLiteral() || node->AsIdentifier() || node->AsEnd() ||
      node->AsBlockComment()) {
    // No children.
  } else if (const BinaryNode* binary = node->AsBinary()) {
    TraverseOrder(binary->left(), pre, post);
    TraverseOrder(binary->right(), pre, post);
  } else if (const ListNode* list = node->AsList()) {
    for (const auto& item : list->contents())
      TraverseOrder(item.get(), pre, post);
    TraverseOrder(list->end(), pre, post);
  } else if (const FunctionNode* function = node->AsFunction()) {
    TraverseOrder(function->args(), pre, post);
    TraverseOrder(function->block(), pre, post);
  } else if (const BlockNode* block = node->AsBlock()) {
    for (const auto& statement : block->statements())
      TraverseOrder(statement.get(), pre, post);
    TraverseOrder(block->end(), pre, post);
  } else if (const AccessorNode* accessor = node->AsAccessor()) {
    TraverseOrder(accessor->subscript(), pre, post);
    TraverseOrder(accessor->member(), pre, post);
  } else if (const ConditionNode* condition = node->AsCondition()) {
    TraverseOrder(condition->condition(), pre, post);
    TraverseOrder(condition->if_true(), pre, post);
    TraverseOrder(condition->if_false(), pre, post);
  } else if (const UnaryNode* unary = node->AsUnary()) {
    TraverseOrder(unary->operand(), pre, post);
  } else {
    NOTREACHED() << "Unhandled case in TraverseOrder.";
  }
  post->push_back(node);
}

namespace {

// The tree reaches us through its read-only child accessors, but every node
// in it was built (non-const) by the parser that is still finishing it, so
// annotating a node with comments is sound.
NodeComments* MutableComments(const ParseNode* node) {
  return const_cast<ParseNode*>(node)->comments_mutable();
}

}  // namespace

void AttachComments(BlockNode* file, const std::vector<Token>& line_comments,
                    const std::vector<Token>& suffix_comments) {
  // Most build files have no comments at all; walking a large tree (a root
  // file's list of thousands of dependencies) would find nothing to attach.
  if (line_comments.empty() && suffix_comments.empty()) return;

  std::vector<const ParseNode*> pre;
  std::vector<const ParseNode*> post;
  TraverseOrder(file, &pre, &post);

  size_t cur_comment = 0;
  for (const ParseNode* node : pre) {
    if (cur_comment == line_comments.size()) break;
    const Location start = node->Range().begin();
    if (start.IsNull()) {
      // Only an empty file's block covers nothing.
      CHECK(node == file) << "Only expected on top file node";
      continue;
    }
    while (cur_comment < line_comments.size() &&
           line_comments[cur_comment].location().byte() <= start.byte()) {
      MutableComments(node)->append_before(line_comments[cur_comment]);
      ++cur_comment;
    }
  }
  // Whatever follows the start of the last node belongs to the end of the
  // file.
  for (; cur_comment < line_comments.size(); ++cur_comment)
    file->comments_mutable()->append_after(line_comments[cur_comment]);

  // Suffix comments go to the node ending last before them, so both lists
  // are walked backwards.
  size_t remaining = suffix_comments.size();
  for (auto it = post.rbegin(); it != post.rend() && remaining > 0; ++it) {
    const ParseNode* node = *it;
    if (node->AsFunction() || node->AsList() || node->AsBlock()) continue;
    const LocationRange range = node->Range();
    if (range.begin().line_number() != range.end().line_number()) continue;
    bool attached = false;
    while (remaining > 0 && suffix_comments[remaining - 1].location().byte() >=
                                range.end().byte()) {
      MutableComments(node)->append_suffix(suffix_comments[remaining - 1]);
      --remaining;
      attached = true;
    }
    if (attached) MutableComments(node)->ReverseSuffix();
  }
}
