#ifndef MODEL_CONFIG_VALUES_H_
#define MODEL_CONFIG_VALUES_H_

#include <string>
#include <utility>
#include <vector>

#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/lib_file.h"

// The compiler and linker settings that a config or a target sets. Every
// list keeps insertion order and may hold repeats.
class ConfigValues {
 public:
  ConfigValues();
  ConfigValues(const ConfigValues& other);
  ConfigValues(ConfigValues&& other) noexcept;
  ConfigValues& operator=(const ConfigValues& other);
  ConfigValues& operator=(ConfigValues&& other) noexcept;
  ~ConfigValues();

  // Appends every list of `other`, in order, to the same list here. The
  // precompiled header and source are left alone.
  void AppendValues(const ConfigValues& other);

  const std::vector<std::string>& arflags() const { return arflags_; }
  std::vector<std::string>& arflags() { return arflags_; }
  const std::vector<std::string>& asmflags() const { return asmflags_; }
  std::vector<std::string>& asmflags() { return asmflags_; }
  const std::vector<std::string>& cflags() const { return cflags_; }
  std::vector<std::string>& cflags() { return cflags_; }
  const std::vector<std::string>& cflags_c() const { return cflags_c_; }
  std::vector<std::string>& cflags_c() { return cflags_c_; }
  const std::vector<std::string>& cflags_cc() const { return cflags_cc_; }
  std::vector<std::string>& cflags_cc() { return cflags_cc_; }
  const std::vector<std::string>& cflags_objc() const { return cflags_objc_; }
  std::vector<std::string>& cflags_objc() { return cflags_objc_; }
  const std::vector<std::string>& cflags_objcc() const { return cflags_objcc_; }
  std::vector<std::string>& cflags_objcc() { return cflags_objcc_; }
  const std::vector<std::string>& defines() const { return defines_; }
  std::vector<std::string>& defines() { return defines_; }
  const std::vector<SourceDir>& include_dirs() const { return include_dirs_; }
  std::vector<SourceDir>& include_dirs() { return include_dirs_; }
  const std::vector<SourceDir>& framework_dirs() const {
    return framework_dirs_;
  }
  std::vector<SourceDir>& framework_dirs() { return framework_dirs_; }
  const std::vector<std::string>& frameworks() const { return frameworks_; }
  std::vector<std::string>& frameworks() { return frameworks_; }
  const std::vector<SourceFile>& inputs() const { return inputs_; }
  std::vector<SourceFile>& inputs() { return inputs_; }
  const std::vector<std::string>& ldflags() const { return ldflags_; }
  std::vector<std::string>& ldflags() { return ldflags_; }
  const std::vector<SourceDir>& lib_dirs() const { return lib_dirs_; }
  std::vector<SourceDir>& lib_dirs() { return lib_dirs_; }
  const std::vector<LibFile>& libs() const { return libs_; }
  std::vector<LibFile>& libs() { return libs_; }
  const std::vector<std::string>& rustflags() const { return rustflags_; }
  std::vector<std::string>& rustflags() { return rustflags_; }
  const std::vector<std::string>& rustenv() const { return rustenv_; }
  std::vector<std::string>& rustenv() { return rustenv_; }
  // Crate name and library of each extern crate.
  const std::vector<std::pair<std::string, LibFile>>& externs() const {
    return externs_;
  }
  std::vector<std::pair<std::string, LibFile>>& externs() { return externs_; }

  // Empty when unset.
  const std::string& precompiled_header() const { return precompiled_header_; }
  void set_precompiled_header(std::string header) {
    precompiled_header_ = std::move(header);
  }

  // Null when unset.
  const SourceFile& precompiled_source() const { return precompiled_source_; }
  void set_precompiled_source(const SourceFile& source) {
    precompiled_source_ = source;
  }

  // Whether the precompiled header or its source is set.
  bool uses_precompiled_headers() const {
    return !precompiled_header_.empty() || !precompiled_source_.is_null();
  }

 private:
  std::vector<std::string> arflags_;
  std::vector<std::string> asmflags_;
  std::vector<std::string> cflags_;
  std::vector<std::string> cflags_c_;
  std::vector<std::string> cflags_cc_;
  std::vector<std::string> cflags_objc_;
  std::vector<std::string> cflags_objcc_;
  std::vector<std::string> defines_;
  std::vector<SourceDir> include_dirs_;
  std::vector<SourceDir> framework_dirs_;
  std::vector<std::string> frameworks_;
  std::vector<SourceFile> inputs_;
  std::vector<std::string> ldflags_;
  std::vector<SourceDir> lib_dirs_;
  std::vector<LibFile> libs_;
  std::vector<std::string> rustflags_;
  std::vector<std::string> rustenv_;
  std::vector<std::pair<std::string, LibFile>> externs_;
  std::string precompiled_header_;
  SourceFile precompiled_source_;
};

// A read accessor of one list of ConfigValues, which the flag writers apply
// to a target's own values and to each of its configs' values in turn:
// ConfigValuesGetter<std::string> cflags = &ConfigValues::cflags;
template <typename T>
using ConfigValuesGetter = const std::vector<T>& (ConfigValues::*)() const;

#endif  // MODEL_CONFIG_VALUES_H_
