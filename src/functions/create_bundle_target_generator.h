#ifndef FUNCTIONS_CREATE_BUNDLE_TARGET_GENERATOR_H_
#define FUNCTIONS_CREATE_BUNDLE_TARGET_GENERATOR_H_

#include "functions/target_generator.h"

class SourceDir;

// Reads a create_bundle target into its bundle record: the four bundle
// directories, the Xcode attributes and product type, the partial
// Info.plist, the code-signing step and the filter of bundle dependencies.
class CreateBundleTargetGenerator : public TargetGenerator {
 public:
  CreateBundleTargetGenerator(Target* target, Scope* scope,
                              const FunctionNode* function_call, Err* err);
  ~CreateBundleTargetGenerator() override;

 protected:
  void DoRun() override;

 private:
  // Reads the directory variable `name` into `dest`, which must lie in the
  // build directory and, unless `root` is null, at or below `root`. True
  // with `dest` unchanged when the variable is absent.
  bool ReadBundleDir(const SourceDir& root, const char* name, SourceDir* dest);

  bool FillXcodeExtraAttributes();
  bool FillProductType();
  bool FillPartialInfoPlist();
  bool FillXcodeTestApplicationName();
  bool FillCodeSigningScript();
  bool FillCodeSigningSources();
  bool FillCodeSigningOutputs();
  bool FillCodeSigningArgs();
  bool FillBundleDepsFilter();
};

#endif  // FUNCTIONS_CREATE_BUNDLE_TARGET_GENERATOR_H_
