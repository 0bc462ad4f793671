/*
 * Installs a fake as the process-wide services, uses it through the pointer the getter returns,
 * and uninstalls it again.
 */
#include "model/resolution_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/source_file.h"
#include "model/label.h"
#include "model/resolution_services_test_util.h"

namespace {

TEST(ResolutionServicesTest, InstallAndUse) {
  // Holds only if no earlier test in the process left services installed.
  EXPECT_EQ(nullptr, GetResolutionServices());
  FakeResolutionServices fake;
  SetResolutionServices(&fake);
  ResolutionServices* services = GetResolutionServices();
  ASSERT_EQ(&fake, services);

  services->AddGeneratedFile(SourceFile("//out/gen/a.h"));
  EXPECT_TRUE(services->IsFileGeneratedByTarget(SourceFile("//out/gen/a.h")));
  EXPECT_FALSE(services->IsFileGeneratedByTarget(SourceFile("//out/gen/b.h")));
  {
    // The fake records a trace when it is destroyed, so this block must close before traces is
    // read.
    std::unique_ptr<ResolutionServices::Trace> trace =
        services->BeginOnResolvedTrace(Label(SourceDir("//a/"), "b"));
    trace->SetToolchain("//tc:gcc");
  }
  EXPECT_EQ(std::vector<std::string>{"//a:b in //tc:gcc"}, fake.traces);

  // The global does not own the fake, which dies with this test.
  SetResolutionServices(nullptr);
  EXPECT_EQ(nullptr, GetResolutionServices());
}

}  // namespace
