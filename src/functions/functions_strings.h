#ifndef FUNCTIONS_FUNCTIONS_STRINGS_H_
#define FUNCTIONS_FUNCTIONS_STRINGS_H_

#include <vector>

#include "lang/value.h"

class Err;
class FunctionNode;
class ListNode;
class Scope;

// split_list(list, n): the list cut into n sub-lists of near-equal size.
Value RunSplitList(Scope* scope, const FunctionNode* function,
                   const ListNode* args_list, Err* err);
extern const char kSplitList_HelpShort[];
extern const char kSplitList_Help[];

// string_join(separator, strings): the strings joined by the separator.
Value RunStringJoin(Scope* scope, const FunctionNode* function,
                    const std::vector<Value>& args, Err* err);
extern const char kStringJoin_HelpShort[];
extern const char kStringJoin_Help[];

// string_replace(str, old, new[, max]): occurrences of old replaced by new.
Value RunStringReplace(Scope* scope, const FunctionNode* function,
                       const std::vector<Value>& args, Err* err);
extern const char kStringReplace_HelpShort[];
extern const char kStringReplace_Help[];

// string_split(str[, sep]): the pieces of the string between separators, or
// between runs of whitespace without one.
Value RunStringSplit(Scope* scope, const FunctionNode* function,
                     const std::vector<Value>& args, Err* err);
extern const char kStringSplit_HelpShort[];
extern const char kStringSplit_Help[];

// The strings of `args[0]` that match a pattern of `args[1]` (`include`) or
// that match none.
Value RunFilter(const FunctionNode* function, const std::vector<Value>& args,
                bool include, Err* err);

// filter_include(values, patterns): the values matching a pattern.
Value RunFilterInclude(Scope* scope, const FunctionNode* function,
                       const std::vector<Value>& args, Err* err);
extern const char kFilterInclude_HelpShort[];
extern const char kFilterInclude_Help[];

// filter_exclude(values, patterns): the values matching no pattern.
Value RunFilterExclude(Scope* scope, const FunctionNode* function,
                       const std::vector<Value>& args, Err* err);
extern const char kFilterExclude_HelpShort[];
extern const char kFilterExclude_Help[];

#endif  // FUNCTIONS_FUNCTIONS_STRINGS_H_
