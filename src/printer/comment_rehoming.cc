#include "printer/comment_rehoming.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "base/logging.h"
#include "lang/comment_attacher.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "printer/tree_edit.h"

namespace {

// Comment lines standing right before the "{" of a block after a call or
// condition, or before the "(" of a call, belong to nodes that are printed
// without the before-comment step of Expr. Handing them to the first node
// inside (or to the closing token) keeps them in the output.
void AdoptStrayComments(const ParseNode* node);

void AdoptInto(const ParseNode* holder,
               const std::vector<std::unique_ptr<ParseNode>>& inner,
               const EndNode* end) {
  if (!HasBeforeComments(holder)) return;
  std::vector<Token> comments = holder->comments()->before();
  ClearBeforeComments(holder);
  PrependBeforeComments(
      inner.empty() ? static_cast<const ParseNode*>(end) : inner.front().get(),
      comments);
}

void AdoptStrayCommentsInBlock(const BlockNode* block) {
  AdoptInto(block, block->statements(), block->end());
  for (const auto& statement : block->statements())
    AdoptStrayComments(statement.get());
}

void AdoptStrayComments(const ParseNode* node) {
  if (!node) return;
  if (const AccessorNode* accessor = node->AsAccessor()) {
    AdoptStrayComments(accessor->subscript());
  } else if (const BinaryNode* binop = node->AsBinary()) {
    AdoptStrayComments(binop->left());
    AdoptStrayComments(binop->right());
  } else if (const BlockNode* block = node->AsBlock()) {
    // A scope literal prints its own comments; its statements may not.
    for (const auto& statement : block->statements())
      AdoptStrayComments(statement.get());
  } else if (const ConditionNode* condition = node->AsCondition()) {
    AdoptStrayComments(condition->condition());
    AdoptStrayCommentsInBlock(condition->if_true());
    if (const ParseNode* if_false = condition->if_false()) {
      if (const BlockNode* else_block = if_false->AsBlock())
        AdoptStrayCommentsInBlock(else_block);
      else
        AdoptStrayComments(if_false);
    }
  } else if (const FunctionNode* call = node->AsFunction()) {
    const ListNode* args = call->args();
    AdoptInto(args, args->contents(), args->end());
    for (const auto& arg : args->contents()) AdoptStrayComments(arg.get());
    if (call->block()) AdoptStrayCommentsInBlock(call->block());
  } else if (const ListNode* list = node->AsList()) {
    for (const auto& item : list->contents()) AdoptStrayComments(item.get());
  } else if (const UnaryNode* unary = node->AsUnary()) {
    AdoptStrayComments(unary->operand());
  }
}

void AddCommentOffsets(const std::vector<Token>& comments,
                       std::set<int>* offsets) {
  for (const Token& comment : comments)
    offsets->insert(comment.location().byte());
}

// Inserts `comment` into `comments` in the order of the source.
void InsertInSourceOrder(const Token& comment,
                         const std::vector<Token>& comments) {
  auto& list = const_cast<std::vector<Token>&>(comments);
  auto at = std::find_if(list.begin(), list.end(), [&](const Token& t) {
    return t.location().byte() > comment.location().byte();
  });
  list.insert(at, comment);
}

// A comment after code on its line trails the node ending there, but after a
// "(" or "[", or after a tab at the start of a line, there may be no node
// ending before it on that line, and the tree would hold it nowhere. Such a
// comment becomes a comment line above the node that follows it, or after
// the file when nothing follows, so that no comment is lost.
void AdoptOrphanComments(const BlockNode* file,
                         const std::vector<Token>& tokens) {
  std::vector<const ParseNode*> pre;
  std::vector<const ParseNode*> post;
  TraverseOrder(file, &pre, &post);
  std::set<int> attached;
  for (const ParseNode* node : pre) {
    if (const NodeComments* comments = node->comments()) {
      AddCommentOffsets(comments->before(), &attached);
      AddCommentOffsets(comments->suffix(), &attached);
      AddCommentOffsets(comments->after(), &attached);
    }
  }
  for (const Token& token : tokens) {
    if (token.type() != TokenType::SUFFIX_COMMENT ||
        attached.count(token.location().byte()))
      continue;
    const ParseNode* next = nullptr;
    for (const ParseNode* node : pre) {
      if (node == file) continue;
      const Location begin = node->Range().begin();
      if (!begin.IsNull() && begin.byte() > token.location().byte()) {
        next = node;
        break;
      }
    }
    NodeComments* comments =
        MutableNode(next ? next : static_cast<const ParseNode*>(file))
            ->comments_mutable();
    InsertInSourceOrder(token, next ? comments->before() : comments->after());
  }
}

// Comments trailing a block comment (after a tab, say) cannot share its line.
// Below a statement or list item they are printed as a paragraph of their
// own; anywhere else they are printed above, where they read back as comment
// lines of the outermost node that begins with the block comment. Giving them
// to that node now makes both readings print alike.
void MoveBlockCommentTrailers(const ParseNode* node, const ParseNode* owner,
                              bool is_item) {
  if (!node) return;
  if (!owner) owner = node;
  auto items = [](const std::vector<std::unique_ptr<ParseNode>>& nodes,
                  bool are_items) {
    for (const auto& child : nodes)
      MoveBlockCommentTrailers(child.get(), nullptr, are_items);
  };
  if (node->AsBlockComment()) {
    if (!is_item && HasSuffixComments(node)) {
      std::vector<Token> trailers = node->comments()->suffix();
      const_cast<std::vector<Token>&>(node->comments()->suffix()).clear();
      NodeComments* target = MutableNode(owner)->comments_mutable();
      for (const Token& c : trailers) target->append_before(c);
    }
  } else if (const AccessorNode* accessor = node->AsAccessor()) {
    MoveBlockCommentTrailers(accessor->subscript(), nullptr, false);
  } else if (const BinaryNode* binop = node->AsBinary()) {
    MoveBlockCommentTrailers(binop->left(), owner, false);
    MoveBlockCommentTrailers(binop->right(), nullptr, false);
  } else if (const BlockNode* block = node->AsBlock()) {
    items(block->statements(), true);
  } else if (const ConditionNode* condition = node->AsCondition()) {
    MoveBlockCommentTrailers(condition->condition(), nullptr, false);
    MoveBlockCommentTrailers(condition->if_true(), nullptr, false);
    MoveBlockCommentTrailers(condition->if_false(), nullptr, false);
  } else if (const FunctionNode* call = node->AsFunction()) {
    items(call->args()->contents(), false);
    MoveBlockCommentTrailers(call->block(), nullptr, false);
  } else if (const ListNode* list = node->AsList()) {
    items(list->contents(), true);
  } else if (const UnaryNode* unary = node->AsUnary()) {
    MoveBlockCommentTrailers(unary->operand(), nullptr, false);
  }
}

// The part of a node that is printed last and ends where the node ends, when
// its suffix comments are printed at the same place as the node's own.
const ParseNode* TrailingPart(const ParseNode* node) {
  if (const BinaryNode* binop = node->AsBinary()) return binop->right();
  if (const UnaryNode* unary = node->AsUnary()) return unary->operand();
  if (const FunctionNode* call = node->AsFunction())
    return call->block() ? nullptr : call->args()->end();
  if (const ListNode* list = node->AsList()) return list->end();
  if (const AccessorNode* accessor = node->AsAccessor())
    return accessor->member() ? nullptr : accessor->subscript();
  return nullptr;
}

// The parser gives a comment at the end of a one-line expression to the
// whole expression, but once the printer has broken it over several lines to
// the part on the last line. The trials of that part then count the comment
// and may choose another layout, so formatting the output again would change
// it. Handing such comments to the outermost operator they trail makes the
// layout the same whichever way the input was broken.
void HoistTrailingComments(const ParseNode* node) {
  if (!node) return;
  if (node->AsBinary() || node->AsUnary()) {
    // A block comment prints what trails it on lines of its own, never at
    // the end of the expression, so those comments stay with it.
    for (const ParseNode* part = TrailingPart(node);
         part && !part->AsBlockComment(); part = TrailingPart(part))
      MoveSuffixComments(part, node);
  }
  if (const AccessorNode* accessor = node->AsAccessor()) {
    HoistTrailingComments(accessor->subscript());
  } else if (const BinaryNode* binop = node->AsBinary()) {
    HoistTrailingComments(binop->left());
    HoistTrailingComments(binop->right());
  } else if (const BlockNode* block = node->AsBlock()) {
    for (const auto& statement : block->statements())
      HoistTrailingComments(statement.get());
  } else if (const ConditionNode* condition = node->AsCondition()) {
    HoistTrailingComments(condition->condition());
    HoistTrailingComments(condition->if_true());
    HoistTrailingComments(condition->if_false());
  } else if (const FunctionNode* call = node->AsFunction()) {
    HoistTrailingComments(call->args());
    HoistTrailingComments(call->block());
  } else if (const ListNode* list = node->AsList()) {
    for (const auto& item : list->contents()) HoistTrailingComments(item.get());
  } else if (const UnaryNode* unary = node->AsUnary()) {
    HoistTrailingComments(unary->operand());
  }
}

}  // namespace

void RehomeComments(const BlockNode* file, const std::vector<Token>& tokens) {
  AdoptOrphanComments(file, tokens);
  AdoptStrayComments(file);
  MoveBlockCommentTrailers(file, nullptr, false);
  HoistTrailingComments(file);
}

bool HasBeforeComments(const ParseNode* node) {
  return node->comments() && !node->comments()->before().empty();
}

bool HasSuffixComments(const ParseNode* node) {
  return node->comments() && !node->comments()->suffix().empty();
}

int SuffixCommentTreeWalk(const ParseNode* node) {
  if (!node) return -1;
  int line = -1;
  if (const AccessorNode* accessor = node->AsAccessor()) {
    line = SuffixCommentTreeWalk(accessor->subscript());
    if (line == -1) line = SuffixCommentTreeWalk(accessor->member());
  } else if (const BinaryNode* binop = node->AsBinary()) {
    line = SuffixCommentTreeWalk(binop->right());
  } else if (const BlockNode* block = node->AsBlock()) {
    line = SuffixCommentTreeWalk(block->end());
  } else if (const ConditionNode* condition = node->AsCondition()) {
    line = SuffixCommentTreeWalk(condition->if_false());
    if (line == -1) line = SuffixCommentTreeWalk(condition->if_true());
    if (line == -1) line = SuffixCommentTreeWalk(condition->condition());
  } else if (const FunctionNode* call = node->AsFunction()) {
    line = SuffixCommentTreeWalk(call->block());
    if (line == -1) line = SuffixCommentTreeWalk(call->args());
  } else if (const ListNode* list = node->AsList()) {
    line = SuffixCommentTreeWalk(list->end());
  } else if (const UnaryNode* unary = node->AsUnary()) {
    line = SuffixCommentTreeWalk(unary->operand());
  } else if (node->AsIdentifier() || node->AsLiteral() ||
             node->AsBlockComment() || node->AsEnd()) {
    // No children.
  } else {
    NOTREACHED() << "Unhandled case in SuffixCommentTreeWalk.";
  }
  if (line != -1) return line;
  if (HasSuffixComments(node))
    return node->comments()->suffix().back().location().line_number();
  return -1;
}
