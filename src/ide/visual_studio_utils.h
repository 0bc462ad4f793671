#ifndef IDE_VISUAL_STUDIO_UTILS_H_
#define IDE_VISUAL_STUDIO_UTILS_H_

#include <string>
#include <string_view>

// Helpers shared by the Visual Studio solution, project and filters writers.

// The seeds that keep the GUIDs of different kinds of entry apart.
inline constexpr char kGuidSeedProject[] = "project";
inline constexpr char kGuidSeedFolder[] = "folder";
inline constexpr char kGuidSeedFilter[] = "filter";

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hexadecimal from the
// MD5 digest of `seed` followed by `text`; the same text always gives the
// same GUID, so Visual Studio keeps its per-project state between runs.
std::string MakeVisualStudioGuid(std::string_view text, std::string_view seed);

// The text before the last '/' or '\' (searched from the second-to-last
// character backwards); empty when there is none.
std::string_view ParentPathOf(std::string_view path);

// The last directory name of `path`, which may or may not end in a separator.
std::string LastPathComponent(std::string_view path);

// `text` as an attribute value between double quotes: element-text escaping
// plus "&quot;".
std::string EscapeXmlAttribute(std::string_view text);

// `text` for PreprocessorDefinitions: element-text escaping, and tab, line
// feed and double quote as character references, so that MSBuild hands a
// define back byte for byte.
std::string EscapeXmlDefine(std::string_view text);

// `text` as a literal MSBuild value: "%", "$", "@" and ";" become "%25",
// "%24", "%40" and "%3B", so that MSBuild neither expands the text as a
// property, item or metadata reference nor splits a list at it, and hands
// the text back unchanged. Applied before any XML escaping.
std::string EscapeMsBuild(std::string_view text);

#endif  // IDE_VISUAL_STUDIO_UTILS_H_
