#ifndef MODEL_FRAMEWORK_NAME_H_
#define MODEL_FRAMEWORK_NAME_H_

#include <string_view>

// "Foo" for "Foo.framework"; empty for any text with a separator or with
// another extension.
std::string_view FrameworkNameFromFile(std::string_view text);

#endif  // MODEL_FRAMEWORK_NAME_H_
