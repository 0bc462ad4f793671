#ifndef MODEL_POOL_H_
#define MODEL_POOL_H_

#include <cstdint>
#include <set>
#include <string>

#include "lang/source_file.h"
#include "model/item.h"

class Label;
class Settings;

// A Ninja pool: a named limit on how many build steps run at once.
class Pool final : public Item {
 public:
  Pool(const Settings* settings, const Label& label,
       const std::set<SourceFile>& build_dependency_files);
  ~Pool() override;

  Pool* AsPool() override;
  const Pool* AsPool() const override;

  // The number of steps Ninja runs in the pool at once; 0 or more.
  int64_t depth() const { return depth_; }
  void set_depth(int64_t depth) { depth_ = depth; }

  // The pool's name in the Ninja files: its directory and name with '_' for
  // '/', prefixed by its toolchain the same way unless that is
  // `default_toolchain`.
  std::string GetNinjaName(const Label& default_toolchain) const;

 private:
  int64_t depth_ = 0;
};

#endif  // MODEL_POOL_H_
