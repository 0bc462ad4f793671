/*
 * Keeps a library's name or file; value() falls back to the file when the name is empty.
 */
#include "model/lib_file.h"

LibFile::LibFile(std::string_view name) : name_(name) {}

LibFile::LibFile(const SourceFile& source_file) : source_file_(source_file) {}

const std::string& LibFile::value() const {
  return name_.empty() ? source_file_.value() : name_;
}
