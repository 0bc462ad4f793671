/*
 * Splits and joins paths as views, and copies to std::string only in the functions that return
 * one. Input is cut at its first NUL and then stripped of trailing separators before the last '/'
 * is looked up. SplitComponents walks from the end of the path to its root by taking DirNameView
 * again and again, then reverses what it gathered.
 */
#include "base/path_util.h"

#include <algorithm>

namespace {

// last holds the length before the latest cut, so last == 3 at n == 2 means that a longer run was
// shortened. "//" stops at once and stays, while "///" goes 3, 2, 1 and ends as "/".
std::string_view StripTrailing(std::string_view path) {
  size_t n = path.size();
  size_t last = 0;
  while (n > 1 && path[n - 1] == '/') {
    // "//" is a root of its own, unless it is what remains of a longer run
    // of separators.
    if (n == 2 && path[0] == '/' && last != 3) break;
    last = n;
    --n;
  }
  return path.substr(0, n);
}

// Roots are kept whole: "/a" gives "/" and "//a" gives "//". Otherwise the cut can leave
// separators, as "a//b" gives "a/", hence the second strip.
std::string_view DirNameView(std::string_view path) {
  std::string_view text = StripTrailing(PathCutAtNul(path));
  size_t slash = text.rfind('/');
  if (slash == std::string_view::npos) {
    text = {};
  } else if (slash == 0) {
    text = text.substr(0, 1);
  } else if (slash == 1 && text[0] == '/') {
    text = text.substr(0, 2);
  } else {
    text = text.substr(0, slash);
  }
  text = StripTrailing(text);
  return text.empty() ? std::string_view(".") : text;
}

std::string_view BaseNameView(std::string_view path) {
  std::string_view text = StripTrailing(PathCutAtNul(path));
  size_t slash = text.rfind('/');
  // After stripping, a final slash means a root, which is returned as it is.
  if (slash != std::string_view::npos && slash != text.size() - 1) {
    return text.substr(slash + 1);
  }
  return text;
}

// Shared by the owning and the viewing split: `Part` is std::string or
// std::string_view.
template <typename Part>
void SplitComponents(std::string_view path, std::vector<Part>* components) {
  components->clear();
  std::string_view current = PathCutAtNul(path);
  if (current.empty()) return;
  while (true) {
    std::string_view parent = DirNameView(current);
    // DirNameView returns "/", "//" and "." unchanged, which ends the walk.
    if (parent == current) break;
    std::string_view base = BaseNameView(current);
    // "///" has the parent "/" and the base "/"; skipping that base keeps the root from being
    // added twice.
    if (base.find_first_not_of('/') != std::string_view::npos) {
      components->emplace_back(base);
    }
    current = parent;
  }
  // What is left is the root of an absolute path, or "." for a relative one.
  std::string_view root = BaseNameView(current);
  if (!root.empty() && root != ".") components->emplace_back(root);
  std::reverse(components->begin(), components->end());
}

}  // namespace

std::string_view PathCutAtNul(std::string_view path) {
  return path.substr(0, path.find('\0'));
}

std::string PathStripTrailingSeparators(std::string_view path) {
  return std::string(StripTrailing(PathCutAtNul(path)));
}

std::string PathDirName(std::string_view path) {
  return std::string(DirNameView(path));
}

std::string PathBaseName(std::string_view path) {
  return std::string(BaseNameView(path));
}

std::string PathAppend(std::string_view base, std::string_view component) {
  component = PathCutAtNul(component);
  base = PathCutAtNul(base);
  // Tested before stripping, so only an exact "." is replaced: "./" and "b" give "./b".
  if (base == "." && !component.empty()) return std::string(component);
  std::string result(StripTrailing(base));
  // A root already ends in '/', and an empty base must not turn the component into an absolute
  // path.
  if (!component.empty() && !result.empty() && result.back() != '/') {
    result.push_back('/');
  }
  result.append(component);
  return result;
}

void PathComponents(std::string_view path,
                    std::vector<std::string>* components) {
  SplitComponents(path, components);
}

// The views point into the caller's bytes, which must outlive them.
void PathComponentViews(std::string_view path,
                        std::vector<std::string_view>* components) {
  SplitComponents(path, components);
}
