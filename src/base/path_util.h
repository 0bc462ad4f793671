#ifndef BASE_PATH_UTIL_H_
#define BASE_PATH_UTIL_H_

#include <string>
#include <string_view>
#include <vector>

// Helpers for file-system paths with '/' as the only separator. Every path
// argument is read up to its first NUL byte; "." and ".." are ordinary
// components, and a path of exactly "//" is a root of its own.

// The path up to its first NUL byte; all of it when it has none.
std::string_view PathCutAtNul(std::string_view path);

// The path without trailing '/'; "/" and "//" stay, "///" becomes "/".
std::string PathStripTrailingSeparators(std::string_view path);

// The directory part: "a/b/c" -> "a/b", "/a" -> "/", "//a" -> "//";
// "." when there is none.
std::string PathDirName(std::string_view path);

// The last component, trailing separators ignored: "a/b/" -> "b".
std::string PathBaseName(std::string_view path);

// Joins with one '/' between the stripped base and the component; a base of
// "." is replaced by a non-empty component.
std::string PathAppend(std::string_view base, std::string_view component);

// Fills `components` with the components in order, the root ("/" or "//")
// of an absolute path first; "a//b" -> "a", "b"; "./a" -> "a".
void PathComponents(std::string_view path,
                    std::vector<std::string>* components);

// The same as views of `path`, for callers that split thousands of paths
// and keep none of the parts.
void PathComponentViews(std::string_view path,
                        std::vector<std::string_view>* components);

#endif  // BASE_PATH_UTIL_H_
