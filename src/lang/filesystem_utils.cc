/*
 * Converts between source-absolute ("//a"), system-absolute ("/a") and relative paths as plain
 * text; only the working-directory lookup asks the system. NormalizePathInPlace() is the base for
 * resolving: ResolveAgainstDir() joins an input to its directory, normalises it, and turns it back
 * into "//" form when it lies under the root. Relative paths are built in two ways, by bytes up to
 * the last shared separator in MakeRelativePath() and by whole components in JoinRelativePath().
 */
#include "lang/filesystem_utils.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/path_util.h"

namespace {

inline bool StartsWithTwoSlashes(std::string_view s) {
  // Only forward slashes mark a source-absolute path; a pair of backslashes does not.
  return s.size() >= 2 && s[0] == '/' && s[1] == '/';
}

// The root without trailing separators (its first byte always stays), so
// that joining it with a path gives a single separator.
std::string_view StripRootSeparators(std::string_view root) {
  while (root.size() > 1 && IsPathSeparator(root.back())) root.remove_suffix(1);
  return root;
}

// The length of `s` without its trailing separators, never less than one
// byte of a non-empty text.
size_t LengthWithoutTrailingSeparators(std::string_view s) {
  size_t n = s.size();
  while (n > 1 && IsPathSeparator(s[n - 1])) n--;
  return n;
}

void AppendDirSlash(std::string* path) {
  // An empty path becomes "/", and a final backslash already counts as the separator.
  if (path->empty() || !IsPathSeparator(path->back())) path->push_back('/');
}

}  // namespace

bool IsNormalAbsolutePath(std::string_view path) {
  if (path.empty() || path[0] != '/') return false;
  size_t start = StartsWithTwoSlashes(path) ? 2 : 1;
  // The loop runs one step past the last byte so that a final component without a slash is checked
  // too. In "//a/../b" the component starting at 4 ends at 6 and is "..", so the path is not
  // normal.
  for (size_t i = start; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') {
      if (path[i] == '\\') return false;
      continue;
    }
    std::string_view component = path.substr(start, i - start);
    // An empty component is a doubled separator, or the trailing one.
    if (component.empty() && i < path.size()) return false;
    if (component == "." || component == "..") return false;
    start = i + 1;
  }
  return true;
}

// Works in one pass over a single buffer: `i` reads, `dest` writes and never overtakes `i`, so
// unread bytes stay intact. Output components are removed by moving `dest` back.
void NormalizePathInPlace(std::string* path, std::string_view source_root) {
  std::string& p = *path;

  // The prefix stays in place; nothing before the floor is ever removed.
  size_t prefix = 0;
  if (StartsWithTwoSlashes(p))
    prefix = 2;
  else if (!p.empty() && p[0] == '/')
    prefix = 1;
  const bool relative = prefix == 0;
  bool source_absolute = prefix == 2;

  // The lowest position a ".." may cut back to. It starts after the leading slashes and moves up
  // past each ".." that a relative path has to keep.
  size_t floor = prefix;
  size_t dest = prefix;
  // The byte of the original text just before the read position; bytes
  // already behind the write position may have been overwritten.
  char before = prefix ? '/' : '\0';
  // A relative path has no separator before its first byte, so this flag lets a leading "." or
  // ".." count as a component.
  bool at_start = prefix == 0;

  size_t i = prefix;
  while (i < p.size()) {
    char c = p[i];
    bool starts_component = at_start || IsPathSeparator(before);
    at_start = false;

    if (IsPathSeparator(c)) {
      // Testing the original previous byte collapses runs, and also drops the second slash of
      // ".//a", whose first one went with the dot.
      if (!IsPathSeparator(before)) p[dest++] = '/';
      before = c;
      i++;
      continue;
    }

    if (c != '.' || !starts_component) {
      p[dest++] = c;
      before = c;
      i++;
      continue;
    }

    // A component beginning with '.'.
    if (i + 1 == p.size()) {
      // A trailing "." disappears.
      before = c;
      i++;
      continue;
    }
    char next = p[i + 1];
    if (IsPathSeparator(next)) {
      // "./" disappears.
      before = next;
      i += 2;
      continue;
    }
    if (next != '.' || (i + 2 < p.size() && !IsPathSeparator(p[i + 2]))) {
      // ".x" or "..x": an ordinary name.
      p[dest++] = '.';
      // With `before` now a dot, the second dot of "..x" is no component start and is copied as an
      // ordinary byte.
      before = c;
      i++;
      continue;
    }

    // A ".." component, with its separator when there is one.
    bool has_separator = i + 2 < p.size();
    before = has_separator ? p[i + 2] : '.';
    i += has_separator ? 3 : 2;

    // Two bytes above the floor are the least a name and its separator take up. For "//a/b/.."
    // `dest` is 6; the scan skips the final slash, stops at 4 and leaves "//a/".
    if (dest >= floor + 2) {
      // Remove the last output component; the output ends in a separator.
      size_t pos = dest - 1;
      while (pos > 0 && !IsPathSeparator(p[pos - 1])) pos--;
      dest = pos;
    } else if (relative) {
      dest = floor;
      p[dest++] = '.';
      p[dest++] = '.';
      if (has_separator) p[dest++] = '/';
      // Raising the floor protects the kept "..": in "../../a/../b" it reaches 6, so the third
      // ".." removes only "a/" and the result is "../../b".
      floor = dest;
    } else if (source_absolute && floor == 2 && !source_root.empty()) {
      // Climbing out of the source tree: continue as a system path below
      // the root's parent.
      std::string_view root = StripRootSeparators(source_root);
      // The insertion shifts the unread text, so `i` moves by the same amount. With root
      // "/home/me/src" and "//../a", `dest` goes from 12 back to 9, keeping "/home/me/", and "a"
      // is then written after it.
      p.insert(0, root);
      i += root.size();
      dest = root.size();
      while (dest > 0 && !IsPathSeparator(p[dest - 1])) dest--;
      // From here the path is a system path: further ".." may climb through the root's parents,
      // but the leading slash stays.
      floor = dest < 1 ? dest : 1;
      source_absolute = false;
    }
    // Otherwise the ".." cannot climb and is dropped.
  }
  p.resize(dest);
}

// `current_dir` must end in a separator when there is no root, since the input is then appended to
// it directly.
std::string ResolveAgainstDir(std::string_view input,
                              std::string_view current_dir, bool as_file,
                              std::string_view source_root) {
  std::string result;
  if (StartsWithTwoSlashes(input)) {
    result.assign(input);
    // Added before normalising, so that a final ".." is handled with its separator like any other.
    if (!as_file) AppendDirSlash(&result);
    NormalizePathInPlace(&result, source_root);
    return result;
  }

  bool system_absolute = !input.empty() && IsPathSeparator(input[0]) &&
                         (input.size() == 1 || input[1] != '/');
  if (system_absolute) {
    if (source_root.empty() ||
        !SourceAbsoluteIfUnderRoot(source_root, input, &result)) {
      // The failed lookup has emptied `result`, so the input is copied in afresh.
      result.assign(input);
    }
    NormalizePathInPlace(&result);
    if (!as_file) AppendDirSlash(&result);
    return result;
  }

  if (source_root.empty()) {
    result.reserve(current_dir.size() + input.size() + 1);
    result.assign(current_dir);
    result.append(input);
    NormalizePathInPlace(&result);
    if (!as_file) AppendDirSlash(&result);
    return result;
  }

  // Relative inputs go through the file system, so that ".." may leave the
  // source tree.
  std::string joined =
      PathAppend(SourcePathToSystemPath(current_dir, source_root), input);
  // The ".." components must be gone before the comparison with the root. With root
  // "/home/me/src", "../../src/y/" from "//base/" first becomes "/home/me/src/y/" and then "//y/".
  NormalizePathInPlace(&joined);
  if (!SourceAbsoluteIfUnderRoot(source_root, joined, &result))
    result = std::move(joined);
  if (!as_file) AppendDirSlash(&result);
  return result;
}

bool SourceAbsoluteIfUnderRoot(std::string_view source_root,
                               std::string_view path, std::string* out) {
  // An empty root would match any path that starts with a separator, so ResolveAgainstDir() rules
  // it out before calling.
  out->clear();
  size_t p = LengthWithoutTrailingSeparators(path);
  size_t r = LengthWithoutTrailingSeparators(source_root);
  if (p < r || path.substr(0, r) != source_root.substr(0, r)) return false;
  if (p == r) {
    out->assign("//");
    return true;
  }
  // The root must end at a component boundary: "/home/me/srcx" shares the bytes of "/home/me/src"
  // but is outside it.
  if (!IsPathSeparator(path[r])) return false;
  size_t begin = r + 1;
  while (begin < p && IsPathSeparator(path[begin])) begin++;
  out->assign("//");
  // Copies from the untrimmed path, so a directory keeps its trailing slash.
  out->append(path.substr(begin));
  return true;
}

std::string SourcePathToSystemPath(std::string_view path,
                                   std::string_view source_root) {
  std::string result;
  if (path.size() <= 1) {
    result.assign(path);
  } else if (StartsWithTwoSlashes(path)) {
    result = PathAppend(source_root, path.substr(2));
  } else if (path.size() >= 3 && path[0] == '/' && path[2] == ':') {
    result.assign(path.substr(1));
  } else {
    result.assign(path);
  }
  result.resize(PathCutAtNul(result).size());
  return result;
}

// `split` ends just after the last separator reached while both texts agree. For "//a/bc" and
// "//a/b/" it is 4, not 5, so the partly equal names "bc" and "b" are kept whole and the result is
// "../bc".
std::string MakeRelativePath(std::string_view path, std::string_view dir) {
  size_t split = 0;
  size_t n = std::min(path.size(), dir.size());
  for (size_t i = 0; i < n; i++) {
    bool path_sep = IsPathSeparator(path[i]);
    bool dir_sep = IsPathSeparator(dir[i]);
    if (path_sep && dir_sep) {
      split = i + 1;
    } else if (path_sep || path[i] != dir[i]) {
      break;
    }
  }

  std::string result;
  // Each separator left in `dir` is one level to climb, which is why `dir` has to end in one.
  for (size_t i = split; i < dir.size(); i++) {
    if (IsPathSeparator(dir[i])) result.append("../");
  }
  result.append(path.substr(split));
  if (result.empty()) result.push_back('.');
  return result;
}

namespace {

// Unlike SourcePathToSystemPath(), this turns "//" into the root with a trailing slash, which
// MakeRelativePath() needs when the root is the destination.
std::string ToSystemForRebase(std::string_view path,
                              std::string_view source_root) {
  if (!StartsWithTwoSlashes(path)) return std::string(path);
  std::string_view root = StripRootSeparators(source_root);
  std::string result(root);
  if (result.empty() || !IsPathSeparator(result.back())) result.push_back('/');
  result.append(path.substr(2));
  return result;
}

}  // namespace

std::string RebasePathString(std::string_view path, const SourceDir& dest_dir,
                             std::string_view source_root) {
  const std::string& dest = dest_dir.value();
  if (source_root.empty() ||
      (StartsWithTwoSlashes(path) && StartsWithTwoSlashes(dest))) {
    return MakeRelativePath(path, dest);
  }

  std::string sys_path = ToSystemForRebase(path, source_root);
  std::string sys_dest = ToSystemForRebase(dest, source_root);
  if (!sys_path.empty() && IsPathSeparator(sys_path.back()))
    return MakeRelativePath(sys_path, sys_dest);

  // With a slash added, a path equal to the directory gives "." rather than
  // "../<name>".
  sys_path.push_back('/');
  std::string result = MakeRelativePath(sys_path, sys_dest);
  // Takes the added slash off again, so "x/" becomes "x"; a lone "." has none and stays.
  if (result.size() > 1) result.pop_back();
  return result;
}

std::string RelativeFilePath(std::string_view from, std::string_view to) {
  std::vector<std::string_view> from_parts;
  std::vector<std::string_view> to_parts;
  PathComponentViews(from, &from_parts);
  PathComponentViews(to, &to_parts);
  std::string result;
  JoinRelativePath(from_parts, to_parts, &result);
  result.resize(PathCutAtNul(result).size());
  return result;
}

void JoinRelativePath(const std::vector<std::string_view>& from,
                      const std::vector<std::string_view>& to,
                      std::string* out) {
  size_t common = 0;
  while (common < from.size() && common < to.size() &&
         from[common] == to[common]) {
    common++;
  }
  out->clear();
  // Counts the ".." steps up plus the names down. Zero gives ".", one gives "./tool" or "./..",
  // and two or more need no leading dot.
  size_t parts = (from.size() - common) + (to.size() - common);
  if (parts < 2) {
    out->push_back('.');
    if (parts == 0) return;
    out->push_back('/');
  }
  for (size_t i = common; i < from.size(); i++) {
    if (i > common) out->push_back('/');
    out->append("..");
  }
  for (size_t i = common; i < to.size(); i++) {
    // No slash goes before the first thing written; after "./" the separator is already there.
    if (i > common || from.size() > common) out->push_back('/');
    out->append(to[i]);
  }
}

std::string DirStringWithoutSlash(const SourceDir& dir) {
  const std::string& value = dir.value();
  if (value.empty()) return std::string();
  if (value == "/") return "/.";
  if (value == "//") return "//.";
  // Relies on a non-empty directory value ending in '/', as the last byte is cut without a test.
  return value.substr(0, value.size() - 1);
}

SourceDir SourceDirForSystemPath(std::string_view source_root,
                                 std::string_view path) {
  std::vector<std::string> root_parts;
  std::vector<std::string> path_parts;
  PathComponents(source_root, &root_parts);
  PathComponents(path, &path_parts);
  // The leading root component is dropped from both lists, so that only names are compared and
  // written out.
  auto drop_root = [](std::vector<std::string>* parts) {
    if (!parts->empty() && (parts->front() == "/" || parts->front() == "\\"))
      parts->erase(parts->begin());
  };
  drop_root(&root_parts);
  drop_root(&path_parts);

  // An empty root has no parts and would match everything, so it is excluded explicitly.
  bool under_root =
      !source_root.empty() && path_parts.size() >= root_parts.size();
  for (size_t i = 0; under_root && i < root_parts.size(); i++) {
    if (path_parts[i] != root_parts[i]) under_root = false;
  }

  std::string text;
  size_t first = 0;
  if (under_root) {
    text = "//";
    first = root_parts.size();
  } else {
    text = "/";
  }
  for (size_t i = first; i < path_parts.size(); i++) {
    // A slash after each name gives the closing one a directory needs; with no names left the text
    // is just "//" or "/".
    text.append(path_parts[i]);
    text.push_back('/');
  }
  return SourceDir(text);
}

SourceDir SourceDirForWorkingDir(std::string_view source_root) {
  char buffer[4096] = {};
  std::string cwd;
  // If getcwd() fails, `cwd` stays empty and is converted as an empty path.
  if (getcwd(buffer, sizeof(buffer) - 1)) cwd = buffer;
  return SourceDirForSystemPath(source_root, cwd);
}
