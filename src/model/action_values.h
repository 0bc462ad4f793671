#ifndef MODEL_ACTION_VALUES_H_
#define MODEL_ACTION_VALUES_H_

#include <vector>

#include "lang/source_file.h"
#include "model/substitution_list.h"
#include "model/substitution_pattern.h"
#include "model/tool.h"

class Target;

// What an action-like target runs and declares: the script with its
// arguments, the declared outputs (also used by copy targets), the depfile,
// the response file contents and the pool the step runs in.
struct ActionValues {
  SourceFile script;
  SubstitutionList args;
  SubstitutionList outputs;
  // Empty when not given.
  SubstitutionPattern depfile;
  SubstitutionList response_file_contents;
  // A null label when not given; the builder fills in the pool.
  LabelPoolPair pool;

  // The declared outputs of `target` (whose action values these are) as
  // files. For copy and action_foreach `outputs` is replaced by every
  // pattern applied to every source, source by source; for bundle_data it is
  // left alone; for any other type the literal patterns are appended.
  // Defined with the target's output files.
  void GetOutputsAsSourceFiles(const Target* target,
                               std::vector<SourceFile>* outputs) const;
};

#endif  // MODEL_ACTION_VALUES_H_
