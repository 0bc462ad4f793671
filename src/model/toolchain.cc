/*
 * Keeps a toolchain's tools in an array whose slots follow the fixed rule order, so listing them
 * in that order is a plain walk that skips empty slots. SetTool() completes and stores tools while
 * the toolchain is being filled. ToolchainSetupComplete() then merges their placeholders and
 * closes the set, and UsesSubstitution() finds nothing before that.
 */
#include "model/toolchain.h"

#include <algorithm>
#include <utility>

#include "base/logging.h"

namespace {

// The order in which a toolchain's rules are written, whatever order the
// build file defined the tools in.
constexpr const char* kToolOrder[Toolchain::kToolCount] = {
    Tool::kToolSolink,
    Tool::kToolCopyBundleData,
    Tool::kToolAlink,
    Tool::kToolRustStaticlib,
    Tool::kToolStamp,
    Tool::kToolLink,
    Tool::kToolRc,
    Tool::kToolObjC,
    Tool::kToolRustDylib,
    Tool::kToolCxx,
    Tool::kToolRustCdylib,
    Tool::kToolRustBin,
    Tool::kToolRustRlib,
    Tool::kToolSolinkModule,
    Tool::kToolCompileXCAssets,
    Tool::kToolRustMacro,
    Tool::kToolCc,
    Tool::kToolAsm,
    Tool::kToolObjCxx,
    Tool::kToolAction,
    Tool::kToolCopy,
};

}  // namespace

Toolchain::Toolchain(const Settings* settings, const Label& label,
                     const std::set<SourceFile>& build_dependency_files)
    : Item(settings, label, build_dependency_files) {
  visibility().SetPublic();
}

Toolchain::~Toolchain() = default;

Toolchain* Toolchain::AsToolchain() { return this; }
const Toolchain* Toolchain::AsToolchain() const { return this; }

// static
size_t Toolchain::ToolOrderIndex(const char* name) {
  for (size_t i = 0; i < kToolCount; ++i) {
    // Compares addresses, so a "cc" held in some other array is not found and gives kToolCount.
    if (kToolOrder[i] == name) return i;
  }
  return kToolCount;
}

Tool* Toolchain::GetTool(const char* name) {
  size_t index = ToolOrderIndex(name);
  // An unknown name and an empty slot both give null.
  return index < kToolCount ? tools_[index].get() : nullptr;
}

const Tool* Toolchain::GetTool(const char* name) const {
  size_t index = ToolOrderIndex(name);
  return index < kToolCount ? tools_[index].get() : nullptr;
}

void Toolchain::SetTool(std::unique_ptr<Tool> tool) {
  // The placeholders are merged once, at completion, so a tool stored later would be missing from
  // required_types_.
  CHECK(!setup_complete_);
  size_t index = ToolOrderIndex(tool->name());
  CHECK(index < kToolCount);
  // Must come before the move, which leaves `tool` null.
  tool->SetComplete();
  tools_[index] = std::move(tool);
}

std::vector<Tool*> Toolchain::GetTools() {
  std::vector<Tool*> tools;
  for (const std::unique_ptr<Tool>& tool : tools_) {
    if (tool) tools.push_back(tool.get());
  }
  return tools;
}

std::vector<const Tool*> Toolchain::GetTools() const {
  std::vector<const Tool*> tools;
  for (const std::unique_ptr<Tool>& tool : tools_) {
    if (tool) tools.push_back(tool.get());
  }
  return tools;
}

void Toolchain::ToolchainSetupComplete() {
  for (const std::unique_ptr<Tool>& tool : tools_) {
    if (!tool) continue;
    for (const SubstitutionType* type : tool->required_types())
      InsertSubstitutionType(&required_types_, type);
  }
  setup_complete_ = true;
}

bool Toolchain::UsesSubstitution(const SubstitutionType* type) const {
  // Placeholder types are compared by address, as each is one global object.
  return std::find(required_types_.begin(), required_types_.end(), type) !=
         required_types_.end();
}
