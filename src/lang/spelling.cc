#include "lang/spelling.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr size_t kMaxDistance = 3;
// Stands for every distance above kMaxDistance.
constexpr size_t kTooFar = kMaxDistance + 1;

// The edit distance between `candidate` and `text`, or kTooFar once it is
// known to exceed kMaxDistance: a row whose every entry is too far can only
// lead to rows that are too far as well.
size_t BoundedEditDistance(std::string_view candidate, std::string_view text) {
  std::vector<size_t> previous(text.size() + 1);
  std::vector<size_t> current(text.size() + 1);
  for (size_t j = 0; j <= text.size(); ++j) previous[j] = j;

  for (size_t i = 1; i <= candidate.size(); ++i) {
    current[0] = i;
    size_t row_min = current[0];
    for (size_t j = 1; j <= text.size(); ++j) {
      size_t replace = previous[j - 1] + (candidate[i - 1] != text[j - 1]);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, replace});
      row_min = std::min(row_min, current[j]);
    }
    if (row_min > kMaxDistance) return kTooFar;
    std::swap(previous, current);
  }
  return std::min(previous[text.size()], kTooFar);
}

}  // namespace

std::string_view FindClosestSpelling(
    std::string_view text, const std::vector<std::string_view>& candidates) {
  size_t best_distance = kTooFar;
  std::string_view result;
  for (std::string_view candidate : candidates) {
    size_t distance = BoundedEditDistance(candidate, text);
    if (distance < best_distance) {
      best_distance = distance;
      result = candidate;
    }
  }
  return result;
}
