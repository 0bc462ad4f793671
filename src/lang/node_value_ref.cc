#include "lang/node_value_ref.h"

#include "lang/err.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"

bool NodeValueRef::Evaluate(Scope* scope, const ParseNode* node, ValueType want,
                            Err* err) {
  if (const IdentifierNode* identifier = node->AsIdentifier()) {
    // Read in place, and unlike IdentifierNode::Evaluate() without the
    // declare_args() check.
    pointer = scope->LookupValue(identifier->token().value(), true);
    if (!pointer) {
      *err = node->MakeError("Undefined identifier");
      return false;
    }
  } else {
    owned = node->Evaluate(scope, err);
    if (err->has_error()) return false;
  }

  Err type_err;
  if (!value().CheckType(want, &type_err)) {
    // Placed at the argument as written rather than where the value came
    // from: that is what the caller got wrong.
    *err = Err(node, type_err.message(), type_err.help_text());
    return false;
  }
  return true;
}
