/*
 * Tests the bundle step from the inside out: first the path helpers alone, then OnTargetResolved
 * on dependencies filled in by hand, and last the same step reached through Target::OnResolved.
 * The fixture owns one create_bundle target and the bundle_data targets made for it; each test
 * sets only the directories and signing fields it needs. Results are compared as complete lists of
 * path text, so the expectations fix order and duplicates as well as content.
 */
#include "model/bundle_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/err.h"
#include "model/target.h"
#include "model/test_with_scope.h"

namespace {

using Strings = std::vector<std::string>;

// Plain strings let one comparison cover a whole list and make a failure print readable paths.
Strings Texts(const std::vector<SourceFile>& files) {
  Strings texts;
  for (const SourceFile& file : files) texts.push_back(file.value());
  return texts;
}

Strings Texts(const std::vector<OutputFile>& files) {
  Strings texts;
  for (const OutputFile& file : files) texts.push_back(file.value());
  return texts;
}

// The null cases each break one condition: a file directly in the catalog that is not
// Contents.json, a set outside a catalog, a folder between catalog and set, a folder inside the
// set, Contents.json outside a catalog, an extension in the wrong case, and a path with no
// directory. The backslash case expects "a/Foo.xcassets" because the result passes through
// SourceFile, which normalises separators.
TEST(BundleDataTest, IsSourceFileFromAssetCatalog) {
  struct Case {
    const char* path;
    const char* catalog;  // Null for a plain file.
  } cases[] = {
      {"//a/Foo.xcassets/Contents.json", "//a/Foo.xcassets"},
      {"//a/Foo.xcassets/Icon.appiconset/icon.png", "//a/Foo.xcassets"},
      {"//a/Foo.xcassets/I.imageset/Contents.json", "//a/Foo.xcassets"},
      {"//a/Foo.xcassets/L.launchimage/l.png", "//a/Foo.xcassets"},
      {"//a/Foo.xcassets/C.colorset/Contents.json", "//a/Foo.xcassets"},
      {"//a/Foo.xcassets/D.dataset/d.bin", "//a/Foo.xcassets"},
      {"a\\Foo.xcassets\\Icon.appiconset\\icon.png", "a/Foo.xcassets"},
      {"//a/Foo.xcassets/readme.txt", nullptr},
      {"//a/Icon.appiconset/icon.png", nullptr},
      {"//a/Foo.xcassets/x/Icon.imageset/i.png", nullptr},
      {"//a/Foo.xcassets/Icon.appiconset/sub/icon.png", nullptr},
      {"//a/Contents.json", nullptr},
      {"//a/Foo.XCASSETS/Contents.json", nullptr},
      {"Contents.json", nullptr},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that no case sees the catalog of the one before.
    SourceFile catalog;
    bool found = IsSourceFileFromAssetCatalog(c.path, &catalog);
    EXPECT_EQ(c.catalog != nullptr, found) << c.path;
    // The directory is compared only when one was both expected and found; a wrong answer has
    // already been reported by the check above.
    if (c.catalog && found) {
      EXPECT_EQ(c.catalog, catalog.value()) << c.path;
    }
  }
}

// The directory may come with or without its trailing '/'; both spellings must give a single
// separator before Assets.car. The directory helper is checked on a source-absolute and a
// system-absolute path.
TEST(BundleDataTest, PathHelpers) {
  EXPECT_EQ("//out/App.app/Resources/Assets.car",
            CompiledAssetCatalogPath("//out/App.app/Resources/").value());
  EXPECT_EQ("//out/App.app/Resources/Assets.car",
            CompiledAssetCatalogPath("//out/App.app/Resources").value());
  EXPECT_EQ("//out/App.app",
            DirAsSourceFile(SourceDir("//out/App.app/")).value());
  EXPECT_EQ("/abs/App.app",
            DirAsSourceFile(SourceDir("/abs/App.app/")).value());
}

// A create_bundle "//app:bundle" in the default toolchain of TestWithScope
// and bundle_data targets to give it.
class BundleStepTest : public testing::Test {
 protected:
  // The bundle starts with a source of its own, so tests can see that the step appends after
  // existing sources and does not replace them.
  BundleStepTest() {
    bundle_ = setup_.MakeTarget("//app/", "bundle", OutputType::CreateBundle);
    bundle_->sources().push_back(SourceFile("//app/own.txt"));
  }

  // data_ owns the new target. The returned pointer stays valid while data_ grows, because
  // reallocation moves the unique_ptrs and not the targets. The default pattern needs the
  // resources directory, which the missing-directory test relies on.
  Target* MakeData(
      const char* name, std::vector<const char*> sources,
      const char* pattern = "{{bundle_resources_dir}}/{{source_file_part}}") {
    data_.push_back(setup_.MakeTarget("//app/", name, OutputType::BundleData));
    Target* data = data_.back().get();
    for (const char* source : sources)
      data->sources().push_back(SourceFile(source));
    data->action_values().outputs = ParseTestList({pattern});
    return data;
  }

  // Kept out of the constructor so that tests can leave directories undefined. The executable
  // directory stays null, as no pattern here uses it.
  void SetDirs() {
    BundleData& bundle_data = bundle_->bundle_data();
    bundle_data.set_root_dir(SourceDir("//out/Debug/App.app/"));
    bundle_data.set_contents_dir(SourceDir("//out/Debug/App.app/Contents/"));
    bundle_data.set_resources_dir(
        SourceDir("//out/Debug/App.app/Contents/Resources/"));
  }

  // Declared first and so destroyed last, after the targets that were made with it.
  TestWithScope setup_;
  std::unique_ptr<Target> bundle_;
  std::vector<std::unique_ptr<Target>> data_;
};

TEST_F(BundleStepTest, SortsFilesIntoRulesAndCatalogs) {
  // The first two files belong to the Foo catalog. readme.txt lies in the same directory but is
  // not part of it, so it must be copied like strings.txt.
  Target* one =
      MakeData("one", {"//app/Foo.xcassets/Contents.json",
                       "//app/Foo.xcassets/Icon.appiconset/i.png",
                       "//app/Foo.xcassets/readme.txt", "//app/strings.txt"});
  // Only catalog files: a catalog dependency without a file rule.
  Target* two = MakeData("two", {"//app/Foo.xcassets/I.imageset/j.png",
                                 "//app/Bar.xcassets/Contents.json"});
  // A different pattern shows that each rule keeps the one of its own target.
  Target* three = MakeData("three", {"//app/three.png"},
                           "{{bundle_root_dir}}/{{source_name_part}}.img");
  BundleData& bundle_data = bundle_->bundle_data();
  // Filled by hand in place of the collection that target resolution does.
  for (const Target* data : {one, two, three})
    bundle_data.bundle_deps().PushBack(data);
  // Must be set before the step runs, since the step looks at the script to decide whether
  // "//app/key" joins the sources.
  bundle_data.set_code_signing_script(SourceFile("//app/sign.py"));
  bundle_data.code_signing_sources().push_back(SourceFile("//app/key"));

  bundle_data.OnTargetResolved(bundle_.get());

  // Three dependencies but two rules, because "two" has no plain file.
  ASSERT_EQ(2u, bundle_data.file_rules().size());
  const BundleFileRule& first = bundle_data.file_rules()[0];
  EXPECT_EQ(one, first.target());
  EXPECT_EQ(Strings({"//app/Foo.xcassets/readme.txt", "//app/strings.txt"}),
            Texts(first.sources()));
  EXPECT_EQ("{{bundle_resources_dir}}/{{source_file_part}}",
            first.pattern().ToText());
  EXPECT_EQ(three, bundle_data.file_rules()[1].target());
  // Foo.xcassets is reached through three files of two targets and still appears once, ahead of
  // Bar because it was met first.
  EXPECT_EQ(Strings({"//app/Foo.xcassets", "//app/Bar.xcassets"}),
            Texts(bundle_data.assets_catalog_sources()));
  // "three" has no catalog file and must be missing here.
  EXPECT_EQ(std::vector<const Target*>({one, two}),
            bundle_data.assets_catalog_deps());

  // Own sources, then plain files by rule, then catalogs, then the
  // code-signing sources.
  EXPECT_EQ(Strings({"//app/own.txt", "//app/Foo.xcassets/readme.txt",
                     "//app/strings.txt", "//app/three.png",
                     "//app/Foo.xcassets", "//app/Bar.xcassets", "//app/key"}),
            Texts(bundle_->sources()));

  // The step reads no directories, so setting them afterwards is enough; only computing the
  // outputs needs them.
  SetDirs();
  bundle_data.set_partial_info_plist(SourceFile("//out/Debug/partial.plist"));
  bundle_data.code_signing_outputs() =
      ParseTestList({"//out/Debug/App.app/_CodeSignature/CodeResources"});
  std::vector<SourceFile> outputs;
  Err err;
  ASSERT_TRUE(bundle_data.GetOutputsAsSourceFiles(
      setup_.settings(), bundle_.get(), &outputs, &err))
      << err.message();
  // The order is copied files by rule, the compiled catalog, the partial plist, the signing
  // outputs and finally the bundle directory. Two catalogs give one Assets.car, and
  // "//app/three.png" becomes "three.img" in the root directory through its own pattern.
  EXPECT_EQ(Strings({"//out/Debug/App.app/Contents/Resources/readme.txt",
                     "//out/Debug/App.app/Contents/Resources/strings.txt",
                     "//out/Debug/App.app/three.img",
                     "//out/Debug/App.app/Contents/Resources/Assets.car",
                     "//out/Debug/partial.plist",
                     "//out/Debug/App.app/_CodeSignature/CodeResources",
                     "//out/Debug/App.app"}),
            Texts(outputs));

  std::vector<OutputFile> output_files;
  ASSERT_TRUE(bundle_data.GetOutputFiles(setup_.settings(), bundle_.get(),
                                         &output_files, &err));
  // The same seven entries in the same order, with the build directory "//out/Debug/" taken off.
  EXPECT_EQ(
      Strings({"App.app/Contents/Resources/readme.txt",
               "App.app/Contents/Resources/strings.txt", "App.app/three.img",
               "App.app/Contents/Resources/Assets.car", "partial.plist",
               "App.app/_CodeSignature/CodeResources", "App.app"}),
      Texts(output_files));
}

// Signing sources and outputs are both filled in while the script stays null, so only the script
// check can keep them out.
TEST_F(BundleStepTest, WithoutCodeSigningScriptItsFilesAreLeftOut) {
  BundleData& bundle_data = bundle_->bundle_data();
  bundle_data.bundle_deps().PushBack(MakeData("one", {"//app/a.txt"}));
  bundle_data.code_signing_sources().push_back(SourceFile("//app/key"));
  bundle_data.code_signing_outputs() = ParseTestList({"//out/Debug/signed"});
  bundle_data.OnTargetResolved(bundle_.get());
  EXPECT_EQ(Strings({"//app/own.txt", "//app/a.txt"}),
            Texts(bundle_->sources()));

  // No catalogs, no root dir: only the copied file.
  bundle_data.set_resources_dir(SourceDir("//out/Debug/Res/"));
  std::vector<SourceFile> outputs;
  Err err;
  ASSERT_TRUE(bundle_data.GetOutputsAsSourceFiles(
      setup_.settings(), bundle_.get(), &outputs, &err));
  // Neither "//out/Debug/signed" nor a bundle directory is listed.
  EXPECT_EQ(Strings({"//out/Debug/Res/a.txt"}), Texts(outputs));
}

// The group does have a bundle dependency, so the empty rules come from the output type check and
// not from a lack of input.
TEST_F(BundleStepTest, OtherOutputTypesAreUnchanged) {
  auto group = setup_.MakeTarget("//app/", "group", OutputType::Group);
  group->sources().push_back(SourceFile("//app/x.txt"));
  group->bundle_data().bundle_deps().PushBack(MakeData("one", {"//a/b.txt"}));
  group->bundle_data().OnTargetResolved(group.get());
  EXPECT_TRUE(group->bundle_data().file_rules().empty());
  EXPECT_EQ(Strings({"//app/x.txt"}), Texts(group->sources()));
}

// The root directory is defined but the default pattern asks for the resources directory, so the
// failure comes from expanding a file rule.
TEST_F(BundleStepTest, MissingDirectoryFailsTheOutputs) {
  BundleData& bundle_data = bundle_->bundle_data();
  bundle_data.bundle_deps().PushBack(MakeData("one", {"//app/a.txt"}));
  bundle_data.OnTargetResolved(bundle_.get());
  bundle_data.set_root_dir(SourceDir("//out/Debug/App.app/"));

  std::vector<OutputFile> output_files;
  Err err;
  EXPECT_FALSE(bundle_data.GetOutputFiles(setup_.settings(), bundle_.get(),
                                          &output_files, &err));
  EXPECT_EQ("Property bundle_resources_dir is required.", err.message());
  // Holds because GetOutputFiles hands over nothing until the whole list has succeeded.
  EXPECT_TRUE(output_files.empty());
}

// The only file belongs to a catalog, so there is no file rule that could report the missing
// directory first; the error has to come from the catalog branch.
TEST_F(BundleStepTest, AssetCatalogsNeedResourcesDir) {
  BundleData& bundle_data = bundle_->bundle_data();
  bundle_data.bundle_deps().PushBack(
      MakeData("icons", {"//app/Foo.xcassets/Contents.json"}));
  bundle_data.OnTargetResolved(bundle_.get());
  bundle_data.set_root_dir(SourceDir("//out/Debug/App.app/"));

  // The compiled catalog must not land at the file-system root.
  std::vector<SourceFile> outputs;
  Err err;
  EXPECT_FALSE(bundle_data.GetOutputsAsSourceFiles(
      setup_.settings(), bundle_.get(), &outputs, &err));
  EXPECT_EQ("Property bundle_resources_dir is required.", err.message());
  // The message names the dependency that brought the catalog, not the bundle, and shows no
  // toolchain because the target is in the default one.
  EXPECT_EQ(
      "In order to expand {{bundle_resources_dir}} in //app:icons, the "
      "property needs to be defined in the create_bundle target.",
      err.help_text());
  // A failed call may leave earlier entries in the list, so the test looks for the misplaced path
  // instead of expecting an empty list.
  for (const SourceFile& output : outputs)
    EXPECT_NE("/Assets.car", output.value());
}

// The bundle step as target resolution runs it: bundle_data targets reached
// through a group, the outputs computed from the bundle.
TEST_F(BundleStepTest, ThroughTargetResolution) {
  Target* data =
      MakeData("data", {"//app/a.txt", "//app/Foo.xcassets/Contents.json"});
  // The group stands between bundle and data, so the data target can only be found by looking
  // through it.
  auto group = setup_.MakeTarget("//app/", "group", OutputType::Group);
  group->public_deps().push_back(TestDep(data));
  bundle_->private_deps().push_back(TestDep(group.get()));
  SetDirs();

  Err err;
  // Dependencies are resolved before the targets that use them: data, then group, then bundle.
  for (Target* target : {data, group.get(), bundle_.get()}) {
    ASSERT_TRUE(target->SetToolchain(setup_.toolchain(), &err))
        << err.message();
    ASSERT_TRUE(target->OnResolved(&err))
        << target->label().GetUserVisibleName(false) << ": " << err.message();
  }
  const BundleData& bundle_data = bundle_->bundle_data();
  // Only the bundle_data target is collected, not the group that led to it.
  EXPECT_EQ(std::vector<const Target*>({data}),
            bundle_data.bundle_deps().vector());
  EXPECT_EQ(Strings({"//app/own.txt", "//app/a.txt", "//app/Foo.xcassets"}),
            Texts(bundle_->sources()));
  std::vector<SourceFile> outputs;
  ASSERT_TRUE(
      bundle_->GetOutputsAsSourceFiles(LocationRange(), false, &outputs, &err))
      << err.message();
  // With no partial plist and no signing script, the outputs are the copied file, the compiled
  // catalog and the bundle directory.
  EXPECT_EQ(Strings({"//out/Debug/App.app/Contents/Resources/a.txt",
                     "//out/Debug/App.app/Contents/Resources/Assets.car",
                     "//out/Debug/App.app"}),
            Texts(outputs));
}

}  // namespace
