#ifndef LANG_SPELLING_H_
#define LANG_SPELLING_H_

#include <string_view>
#include <vector>

// The candidate nearest to `text` by edit distance (insert, delete or replace
// one byte; case matters), or an empty view when none is within 3 edits. Of
// equally near candidates the first wins. The result views `candidates`.
std::string_view FindClosestSpelling(
    std::string_view text, const std::vector<std::string_view>& candidates);

#endif  // LANG_SPELLING_H_
