/*
 * Runs the block of a declare_args call in a scope of its own and passes the values it sets to the
 * Args of the run, which settles each value and sets it in the calling scope. While the block
 * runs, its scope carries a mark that lets reads of its own variables be refused. Nothing is
 * declared unless the whole block succeeds.
 */
#include "functions/declare_args.h"

#include "base/logging.h"
#include "functions/function_table.h"
#include "lang/err.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "model/build_settings.h"
#include "model/settings.h"
#include "run/args.h"

const char kDeclareArgs_HelpShort[] = "declare_args: Declare build arguments.";
const char kDeclareArgs_Help[] =
    R"(declare_args: Declare build arguments.

  Introduces the given arguments into the current scope. If they are not
  specified on the command line or in a toolchain's arguments, the default
  values given in the declare_args block will be used. However, these
  defaults will not override command-line values.

  See also "qb help buildargs" for an overview.

  The precise behavior of declare args is:

   1. The declare_args() block executes. Any variable defined in the block
      is saved, with its value, as a build argument of the current
      toolchain. Each argument can be declared only once in a toolchain.

   2. The value each argument takes is the one the toolchain's
      toolchain_args set, else the one of the command line or args.qb,
      else the default of the block; it is set in the calling scope.

  A variable defined in a declare_args() block cannot be read in the same
  block: put arguments whose defaults depend on one another in two
  declare_args() calls, one after the other.

Example

  declare_args() {
    enable_teleporter = true
    enable_doom_melon = false
  }

  If you want to override the (default disabled) Doom Melon:
    qb gen out --args="enable_doom_melon=true"
)";

Value RunDeclareArgs(Scope* scope, const FunctionNode* function,
                     const std::vector<Value>&, const BlockNode* block,
                     Err* err) {
  // Has to be entered before the block runs and lives until the function returns, so a
  // declare_args inside the block finds it and fails.
  NonNestableBlock non_nestable(scope, function, "declare_args");
  if (!non_nestable.Enter(err)) return Value();

  // The mark lets reads inside the block tell a value of this very block
  // from one set before it.
  Scope block_scope(scope);
  block_scope.SetOpaqueProperty(&kDeclareArgsPropertyKey, &block_scope);
  block->Evaluate(&block_scope, err);
  // Leaves before anything is declared: a block that sets c = 1 and then fails an assert adds no
  // argument and sets no c in the caller.
  if (err->has_error()) return Value();

  // Build settings without Args are a programming error, not a mistake in a build file, so this
  // stops the program instead of setting err.
  Args* args = scope->settings()->build_settings()->args();
  CHECK(args);
  args->DeclareArgs(block_scope.GetOwnValues(), scope, err);
  return Value();
}
