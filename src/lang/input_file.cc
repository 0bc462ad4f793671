/*
 * Cuts a file's directory out of its name and stores its text.
 */
#include "lang/input_file.h"

#include <utility>

InputFile::InputFile(std::string name) : name_(std::move(name)) {
  size_t slash = name_.rfind('/');
  // "//BUILD.qb" has its last '/' at 1, giving "//".
  if (slash != std::string::npos) dir_ = name_.substr(0, slash + 1);
}

InputFile::~InputFile() = default;

void InputFile::SetContents(std::string contents) {
  contents_ = std::move(contents);
  contents_loaded_ = true;
}
