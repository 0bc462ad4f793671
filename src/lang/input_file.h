#ifndef LANG_INPUT_FILE_H_
#define LANG_INPUT_FILE_H_

#include <string>
#include <utility>

// One loaded build-language file. Tokens, parse trees and error locations
// point into it, so its owner keeps it alive (and its contents unchanged) for
// as long as any of those exist; it can be neither copied nor moved.
//
// The name and directory are held as source-absolute texts ("//base/BUILD.qb"
// and "//base/") until the source-path types exist; only these accessors will
// change when they do.
class InputFile {
 public:
  // `name` is the file's source path; the directory is derived from it (the
  // text up to and including its last '/', empty when it has none).
  explicit InputFile(std::string name);
  ~InputFile();

  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The file's source path, for example "//base/BUILD.qb".
  const std::string& name() const { return name_; }

  // The directory of name(), for example "//base/".
  const std::string& dir() const { return dir_; }

  // The file-system path the contents were read from (empty when not read
  // from disk).
  const std::string& physical_name() const { return physical_name_; }
  void set_physical_name(std::string path) { physical_name_ = std::move(path); }

  // Display name used in error locations instead of name() when not empty.
  const std::string& friendly_name() const { return friendly_name_; }
  void set_friendly_name(std::string name) { friendly_name_ = std::move(name); }

  // Whether the contents have been set.
  bool contents_loaded() const { return contents_loaded_; }

  // The whole text of the file.
  const std::string& contents() const { return contents_; }

  // Stores the text and marks the contents loaded. Must not be called once
  // tokens or locations refer into the file.
  void SetContents(std::string contents);

 private:
  std::string name_;
  std::string dir_;
  std::string physical_name_;
  std::string friendly_name_;
  bool contents_loaded_ = false;
  std::string contents_;
};

#endif  // LANG_INPUT_FILE_H_
