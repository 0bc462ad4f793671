#include "model/resolution_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lang/output_file.h"
#include "lang/source_file.h"
#include "model/label.h"

namespace {

// The stand-in that unit tests of resolution install for the run.
class FakeResolutionServices : public ResolutionServices {
 public:
  class FakeTrace : public Trace {
   public:
    FakeTrace(FakeResolutionServices* owner, std::string name)
        : owner_(owner), name_(std::move(name)) {}
    ~FakeTrace() override { owner_->traces.push_back(name_ + toolchain_); }
    void SetToolchain(std::string_view toolchain) override {
      toolchain_ = " in " + std::string(toolchain);
    }

   private:
    FakeResolutionServices* owner_;
    std::string name_;
    std::string toolchain_;
  };

  std::unique_ptr<Trace> BeginOnResolvedTrace(const Label& label) override {
    return std::make_unique<FakeTrace>(this, label.GetUserVisibleName(false));
  }
  void AddWriteRuntimeDepsTarget(const Target*) override {}
  bool IsFileGeneratedByWriteRuntimeDeps(const OutputFile&) const override {
    return false;
  }
  void AddGeneratedFile(const SourceFile& file) override {
    generated.insert(file);
  }
  bool IsFileGeneratedByTarget(const SourceFile& file) const override {
    return generated.count(file) != 0;
  }
  void AddUnknownGeneratedInput(const Target*, const SourceFile&) override {}

  std::set<SourceFile> generated;
  std::vector<std::string> traces;
};

TEST(ResolutionServicesTest, InstallAndUse) {
  EXPECT_EQ(nullptr, GetResolutionServices());
  FakeResolutionServices fake;
  SetResolutionServices(&fake);
  ResolutionServices* services = GetResolutionServices();
  ASSERT_EQ(&fake, services);

  services->AddGeneratedFile(SourceFile("//out/gen/a.h"));
  EXPECT_TRUE(services->IsFileGeneratedByTarget(SourceFile("//out/gen/a.h")));
  EXPECT_FALSE(services->IsFileGeneratedByTarget(SourceFile("//out/gen/b.h")));
  {
    std::unique_ptr<ResolutionServices::Trace> trace =
        services->BeginOnResolvedTrace(Label(SourceDir("//a/"), "b"));
    trace->SetToolchain("//tc:gcc");
  }
  EXPECT_EQ(std::vector<std::string>{"//a:b in //tc:gcc"}, fake.traces);

  SetResolutionServices(nullptr);
  EXPECT_EQ(nullptr, GetResolutionServices());
}

}  // namespace
