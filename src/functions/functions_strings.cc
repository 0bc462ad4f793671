/*
 * Provides the build language's list and string built-ins, each with a one-line summary and a
 * longer help text. RunSplitList() gets raw argument nodes and evaluates them itself, while the
 * others get values that are already computed. Each checks its argument count first and stops at
 * the first failure by setting `err` and returning an empty Value, so a caller has to look at
 * `err` before using the result. Lists and strings made here carry the call as their origin,
 * whereas items taken from an input list are copied with the origin they had.
 */
#include "functions/functions_strings.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "functions/function_table.h"
#include "lang/err.h"
#include "lang/node_value_ref.h"
#include "lang/parse_tree.h"
#include "lang/pattern.h"

const char kSplitList_HelpShort[] =
    "split_list: Splits a list into N different sub-lists.";
const char kSplitList_Help[] =
    R"(split_list: Splits a list into N different sub-lists.

  result = split_list(input, n)

  Given a list and a number N, splits the list into N sub-lists of as
  equal a size as possible: each gets the length divided by N items, and
  the first (length modulo N) get one more. The items keep their order,
  the first sub-list filled first. The result always has N sub-lists;
  when N exceeds the length, the last ones are empty.

Example

  The code:
    mylist = [1, 2, 3, 4, 5, 6]
    print(split_list(mylist, 3))

  Will print:
    [[1, 2], [3, 4], [5, 6]]
)";

const char kStringJoin_HelpShort[] =
    "string_join: Concatenates a list of strings with a separator.";
const char kStringJoin_Help[] =
    R"(string_join: Concatenates a list of strings with a separator.

  result = string_join(separator, strings)

  Concatenates the strings of the list with the separator between each
  two of them. An empty list gives the empty string.

Examples

    string_join("", ["a", "b", "c"])    --> "abc"
    string_join("|", ["a", "b", "c"])   --> "a|b|c"
    string_join(", ", ["a", "b", "c"])  --> "a, b, c"
    string_join("s", ["", ""])          --> "s"
)";

const char kStringReplace_HelpShort[] =
    "string_replace: Replaces substring in the given string.";
const char kStringReplace_Help[] =
    R"(string_replace: Replaces substring in the given string.

  result = string_replace(str, old, new[, max])

  Returns a copy of the string str in which the occurrences of the
  substring old are replaced with the substring new, from the start of
  the string on. Text that a replacement inserted is not searched again.
  When the positive integer max is given, at most max occurrences are
  replaced. An empty old substring replaces nothing.

Examples

    string_replace("aaa", "a", "b", 2)  --> "bba"
    string_replace("aaa", "a", "aa")    --> "aaaaaa"
)";

const char kStringSplit_HelpShort[] =
    "string_split: Split string into a list of strings.";
const char kStringSplit_Help[] =
    R"(string_split: Split string into a list of strings.

  result = string_split(str[, sep])

  Splits the string str into the list of substrings between the
  occurrences of the separator sep, which must not be empty. Every piece
  is kept, empty ones included, so a separator at either end or two
  separators side by side give empty strings.

  Without a separator the string is split at whitespace: each run of
  non-whitespace characters is one piece, and no piece is empty.

Examples

    string_split("  a b  c ")      --> ["a", "b", "c"]
    string_split("a|b||c", "|")   --> ["a", "b", "", "c"]
    string_split("|a|", "|")      --> ["", "a", ""]
    string_split("", "|")         --> [""]
)";

const char kFilterInclude_HelpShort[] =
    "filter_include: Remove values that do not match a set of patterns.";
const char kFilterInclude_Help[] =
    R"(filter_include: Remove values that do not match a set of patterns.

  result = filter_include(values, include_patterns)

  The values must be a list of strings and the patterns a list of file
  patterns (see "qb help file_pattern"). Returns, in their order, the
  values that match at least one of the patterns.

Example

    values = [ "foo.cc", "foo.h", "foo.proto" ]
    result = filter_include(values, [ "*.proto" ])
    # result will be [ "foo.proto" ]
)";

const char kFilterExclude_HelpShort[] =
    "filter_exclude: Remove values that match a set of patterns.";
const char kFilterExclude_Help[] =
    R"(filter_exclude: Remove values that match a set of patterns.

  result = filter_exclude(values, exclude_patterns)

  The values must be a list of strings and the patterns a list of file
  patterns (see "qb help file_pattern"). Returns, in their order, the
  values that match none of the patterns.

Example

    values = [ "foo.cc", "foo.h", "foo.proto" ]
    result = filter_exclude(values, [ "*.proto" ])
    # result will be [ "foo.cc", "foo.h" ]
)";

// The list is evaluated before the count, so when both are wrong only the list is reported.
Value RunSplitList(Scope* scope, const FunctionNode* function,
                   const ListNode* args_list, Err* err) {
  std::vector<const ParseNode*> nodes = ArgumentNodes(args_list);
  if (nodes.size() != 2) {
    *err = Err(function, "Wrong number of arguments to split_list().",
               "Expecting exactly two.");
    return Value();
  }

  NodeValueRef list;
  if (!list.Evaluate(scope, nodes[0], ValueType::kList, err)) return Value();
  NodeValueRef count;
  if (!count.Evaluate(scope, nodes[1], ValueType::kInteger, err))
    return Value();

  const int64_t parts = count.value().int_value();
  // Rules out zero, which would make the division below undefined, and negative counts, which
  // would turn into huge ones in the casts to unsigned types.
  if (parts <= 0) {
    *err = Err(function, "Requested result size is not positive.");
    return Value();
  }

  const std::vector<Value>& items = list.value().list_value();
  const size_t size = items.size();
  // Each sub-list costs memory even when empty, so a mistyped count could
  // exhaust it. Any count up to the list's length is fine, and so is a
  // modest number of empty sub-lists beyond it.
  constexpr int64_t kMaxEmptySplitListParts = 65536;
  // Both conditions must hold for a refusal: 65537 parts of an empty list fail, while 65536 parts
  // of it pass, and 70000 parts of 70000 items pass too.
  if (parts > kMaxEmptySplitListParts && static_cast<uint64_t>(parts) > size) {
    *err = Err(function, "Requested result size is too large.",
               "split_list() makes at most " +
                   std::to_string(kMaxEmptySplitListParts) +
                   " sub-lists, or as many as the list has items (" +
                   std::to_string(size) + " here); " +
                   std::to_string(parts) + " were requested.");
    return Value();
  }
  const size_t part_count = static_cast<size_t>(parts);
  // With 7 items and 3 parts, `base` is 2 and `larger` is 1, giving sizes 3, 2, 2. With 2 items
  // and 4 parts, `base` is 0 and `larger` is 2, giving 1, 1, 0, 0.
  const size_t base = size / part_count;
  const size_t larger = size % part_count;

  Value result(function, ValueType::kList);
  // Runs on across all sub-lists and is never reset. The part sizes add up to base * part_count +
  // larger, which is `size`, so each item is copied once and the index stays in range.
  size_t next = 0;
  for (size_t i = 0; i < part_count; ++i) {
    Value part(function, ValueType::kList);
    const size_t part_size = base + (i < larger ? 1 : 0);
    part.list_value().reserve(part_size);
    for (size_t j = 0; j < part_size; ++j)
      part.list_value().push_back(items[next++]);
    result.list_value().push_back(std::move(part));
  }
  return result;
}

Value RunStringJoin(Scope*, const FunctionNode* function,
                    const std::vector<Value>& args, Err* err) {
  if (args.size() != 2) {
    *err = Err(function, "Wrong number of arguments to string_join().",
               "Expecting exactly two. usage: string_join(separator, strings)");
    return Value();
  }
  if (args[0].type() != ValueType::kString) {
    *err = Err(function,
               "separator in string_join(separator, strings) is not a string",
               "Expecting separator argument to be a string.");
    return Value();
  }
  if (args[1].type() != ValueType::kList) {
    *err = Err(function,
               "strings in string_join(separator, strings) is not a list",
               "Expecting strings argument to be a list.");
    return Value();
  }

  const std::string& separator = args[0].string_value();
  std::string joined;
  // A flag is needed because `joined` may still be empty after the first item: for ["", ""] with
  // "s", a test for empty text would skip the separator and give "" instead of "s".
  bool first = true;
  for (const Value& item : args[1].list_value()) {
    if (!item.CheckType(ValueType::kString, err)) return Value();
    if (!first) joined += separator;
    first = false;
    joined += item.string_value();
  }
  return Value(function, std::move(joined));
}

Value RunStringReplace(Scope*, const FunctionNode* function,
                       const std::vector<Value>& args, Err* err) {
  if (args.size() != 3 && args.size() != 4) {
    *err = Err(function, "Wrong number of arguments to string_replace().");
    return Value();
  }
  for (size_t i = 0; i < 3; ++i) {
    if (!args[i].CheckType(ValueType::kString, err)) return Value();
  }
  int64_t limit = std::numeric_limits<int64_t>::max();
  // The limit is checked before the early return for an empty old text, so a max of 0 is an error
  // even where nothing would be replaced.
  if (args.size() == 4) {
    if (!args[3].CheckType(ValueType::kInteger, err)) return Value();
    limit = args[3].int_value();
    if (limit <= 0) {
      *err = Err(function, "Requested number of replacements is not positive.");
      return Value();
    }
  }

  const std::string& old_text = args[1].string_value();
  const std::string& new_text = args[2].string_value();
  std::string result = args[0].string_value();
  // An empty old text would be found at the resume position forever.
  if (old_text.empty()) return Value(function, std::move(result));

  size_t position = 0;
  // Replacing "a" with "aa" in "aaa" finds matches at 0, 2 and 4, with the text growing to
  // "aaaaaa"; the search from 6, the end, finds nothing and stops the loop.
  for (int64_t count = 0; count < limit; ++count) {
    position = result.find(old_text, position);
    if (position == std::string::npos) break;
    result.replace(position, old_text.size(), new_text);
    // Steps over the inserted text. Resuming at the match itself would find the old text again
    // whenever the new one contains it.
    position += new_text.size();
  }
  return Value(function, std::move(result));
}

// The two modes treat empty pieces differently: with a separator "" gives [""], and without one it
// gives []. The separator mode returns from inside its branch, so the whitespace scan below is
// reached only with a single argument.
Value RunStringSplit(Scope*, const FunctionNode* function,
                     const std::vector<Value>& args, Err* err) {
  const char kUsage[] = "Usage: string_split(str[, sep])";
  if (args.size() != 1 && args.size() != 2) {
    *err =
        Err(function, "Wrong number of arguments to string_split().", kUsage);
    return Value();
  }
  if (!args[0].CheckType(ValueType::kString, err)) return Value();
  const std::string& text = args[0].string_value();

  Value result(function, ValueType::kList);
  std::vector<Value>& pieces = result.list_value();

  if (args.size() == 2) {
    if (!args[1].CheckType(ValueType::kString, err)) return Value();
    const std::string& separator = args[1].string_value();
    // An empty separator would be found at `begin` itself and move it by nothing, so the loop
    // below would never end.
    if (separator.empty()) {
      *err = Err(function,
                 "Separator argument to string_split() cannot be empty string",
                 kUsage);
      return Value();
    }
    size_t begin = 0;
    // For "a--b---c" with "--", matches at 1 and 4 give "a" and "b" and move `begin` to 3 and then
    // 6, which leaves "-c" for the last piece.
    for (;;) {
      size_t found = text.find(separator, begin);
      if (found == std::string::npos) break;
      pieces.emplace_back(function, text.substr(begin, found - begin));
      begin = found + separator.size();
    }
    // Adds the text after the last separator, or the whole string if there was none. After a
    // separator at the very end `begin` equals the size, for which substr() gives an empty string
    // and does not throw.
    pieces.emplace_back(function, text.substr(begin));
    return result;
  }

  // std::isspace() is defined only for values of unsigned char and EOF, so a plain char that is
  // negative, as in UTF-8 text, has to be converted first.
  auto is_space = [](char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
  };
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_space(text[i])) ++i;
    size_t begin = i;
    while (i < text.size() && !is_space(text[i])) ++i;
    if (i > begin) pieces.emplace_back(function, text.substr(begin, i - begin));
  }
  return result;
}

// `err` has to be clear on entry, because it alone tells whether the patterns were read.
Value RunFilter(const FunctionNode* function, const std::vector<Value>& args,
                bool include, Err* err) {
  if (args.size() != 2) {
    *err = Err(function, "Expecting exactly two arguments.");
    return Value();
  }
  const char kNotStrings[] = "First argument must be a list of strings.";
  if (args[0].type() != ValueType::kList) {
    *err = Err(args[0], kNotStrings);
    return Value();
  }

  WildcardPatternList patterns;
  // Patterns are read before any item is looked at, so a bad pattern argument is reported ahead of
  // an item that is not a string.
  patterns.FillFromValue(args[1], err);
  if (err->has_error()) return Value();

  Value result(function, ValueType::kList);
  for (const Value& item : args[0].list_value()) {
    if (item.type() != ValueType::kString) {
      *err = Err(args[0], kNotStrings);
      return Value();
    }
    // Keeps an item when the match outcome equals `include`. With no patterns nothing matches, so
    // including gives an empty list and excluding keeps every value.
    if (patterns.AnyMatches(item) == include)
      result.list_value().push_back(item);
  }
  return result;
}

Value RunFilterInclude(Scope*, const FunctionNode* function,
                       const std::vector<Value>& args, Err* err) {
  return RunFilter(function, args, true, err);
}

Value RunFilterExclude(Scope*, const FunctionNode* function,
                       const std::vector<Value>& args, Err* err) {
  return RunFilter(function, args, false, err);
}
