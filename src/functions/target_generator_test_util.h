#ifndef FUNCTIONS_TARGET_GENERATOR_TEST_UTIL_H_
#define FUNCTIONS_TARGET_GENERATOR_TEST_UTIL_H_

// Support for unit tests of the target generators. Included by tests only.

#include <string>
#include <string_view>

#include "functions/install.h"
#include "lang/err.h"
#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "lang/source_dir.h"
#include "model/target.h"
#include "model/test_with_scope.h"

// Runs build text as the file //foo/BUILD.qb of the default toolchain (build
// directory //out/Debug/) with the built-in functions installed, and keeps
// the items it defines.
class TargetGeneratorTest : public EvaluationTest {
 protected:
  TargetGeneratorTest() {
    SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
  }

  // "" on success, else "<line>:<column>: <message>" of the error, which
  // stays in err_. Without `with_collector` the file's scope has no item
  // collector, so defining a target there fails.
  std::string RunFile(std::string_view source, bool with_collector = true) {
    items_.clear();
    err_ = Err();
    const BlockNode* file = ParseFileText(source);
    if (!file) return "<parse error>";
    Scope scope(setup_.settings());
    scope.SetSourceDir(SourceDir("//foo/"));
    if (with_collector) scope.SetItemCollector(&items_);
    file->Evaluate(&scope, &err_);
    if (!err_.has_error()) return std::string();
    return std::to_string(err_.location().line_number()) + ":" +
           std::to_string(err_.location().column_number()) + ": " +
           err_.message();
  }

  // The one item of the last run as a target; null otherwise.
  const Target* target() const {
    return items_.size() == 1 ? items_[0]->AsTarget() : nullptr;
  }

  TestWithScope setup_;
  ItemVector items_;
  Err err_;
};

#endif  // FUNCTIONS_TARGET_GENERATOR_TEST_UTIL_H_
