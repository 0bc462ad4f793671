/*
 * Checks the Xcode project writer from its smallest pieces up to a whole project file. The first
 * tests take string encoding, file type lookup and id derivation alone; the next ones build single
 * objects, give them ids by hand and compare their printed text. The last ones build a PBXProject
 * through its Add methods, then look at the resulting targets, groups and settings or print it
 * all. Objects refer to each other by id in the printed text, so ids have to be set after the
 * objects are built and before anything is printed.
 */
#include "ide/xcode_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Numbers the objects in visit order ("ID00", "ID01", ...), so that the
// printed text is readable and sections list objects in visit order.
class NumberingVisitor : public PBXObjectVisitor {
 public:
  // Replaces the id of the visited object with the next number, padded to two digits. The padding
  // makes text order equal to number order: "ID02" sorts before "ID10", while "ID2" would sort
  // after it. It holds for numbers 0 to 99, as the pad length 2 - size is unsigned and a third
  // digit would make it wrap; the largest project here ends at ID39.
  void Visit(PBXObject* object) override {
    std::string number = std::to_string(count_++);
    object->SetId("ID" + std::string(2 - number.size(), '0') + number);
  }

 private:
  // Runs on across the whole traversal, so one visitor must serve the whole project; a second one
  // would start again at ID00 and repeat ids.
  int count_ = 0;
};

// Prints at indent level 2, the depth an object has inside the "objects" block of a project file.
// That is why the expected texts of single objects start with two tabs.
std::string PrintObject(const PBXObject& object) {
  std::ostringstream out;
  object.Print(out, 2);
  return out.str();
}

TEST(XcodeObjectTest, EncodePbxprojString) {
  struct Case {
    std::string input;
    std::string expected;
  };
  // Letters, digits, "_", ".", "/" and "$" stay bare here, while an empty string, a space, a dash,
  // brackets or non-ASCII bytes bring quotes. Two underscores in a row are fine but three need
  // quotes. Inside quotes, a carriage return is written as \n just like a line feed, control
  // characters without a short escape become \U and four hex digits (0x1f gives \U001f), and UTF-8
  // bytes pass through unchanged.
  const Case cases[] = {
      {"", "\"\""},
      {"../../base/foo.cc", "../../base/foo.cc"},
      {"$(SRCROOT)", "\"$(SRCROOT)\""},
      {"$SRCROOT_x.y", "$SRCROOT_x.y"},
      {"a__b", "a__b"},
      {"a___b", "\"a___b\""},
      {"--help", "\"--help\""},
      {"<group>", "\"<group>\""},
      {"Xcode 3.2", "\"Xcode 3.2\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"a\tb", "\"a\\tb\""},
      {"a\rb\nc", "\"a\\nb\\nc\""},
      {std::string("\a\b\v\f", 4), "\"\\a\\b\\v\\f\""},
      {std::string("\x01\x1f", 2), "\"\\U0001\\U001f\""},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
      {"CODE_SIGN_IDENTITY[sdk=iphoneos*]",
       "\"CODE_SIGN_IDENTITY[sdk=iphoneos*]\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, EncodePbxprojString(c.input)) << c.input;
}

TEST(XcodeObjectTest, GetXcodeFileType) {
  struct Case {
    const char* name;
    const char* expected;
  };
  // The extension is what follows the last dot, provided no slash or backslash comes after that
  // dot: "dir.d/x.h" is a header, but "a.b/c" has no extension at all. Matching is case-sensitive,
  // so "x.CC" is not C++. A missing, empty or unknown extension falls back to "text" rather than
  // failing.
  const Case cases[] = {
      {"foo.cc", "sourcecode.cpp.cpp"},
      {"foo.c", "sourcecode.c.c"},
      {"x.mm", "sourcecode.cpp.objcpp"},
      {"a.y", "sourcecode.yacc"},
      {"lib.a", "archive.ar"},
      {"Foo.app", "wrapper.application"},
      {"x.quill", "sourcecode"},
      {"x.xcdatamodeld", "wrapper.xcdatamodeld"},
      {"x.CC", "text"},
      {"x.unknown", "text"},
      {"foo", "text"},
      {"foo.", "text"},
      {"a.b/c", "text"},
      {"a.b\\c", "text"},
      {"dir.d/x.h", "sourcecode.c.h"},
  };
  // The function returns a C string, so the check has to compare characters; EXPECT_EQ would
  // compare the two pointers.
  for (const Case& c : cases)
    EXPECT_STREQ(c.expected, GetXcodeFileType(c.name)) << c.name;
}

TEST(XcodeObjectTest, IdsFollowNameAndVisitOrder) {
  // Two objects with equal names: the counter tells them apart.
  PBXGroup group("", "g");
  // Both children have the same name, so a sort by name could not decide which comes first.
  group.set_autosorted(false);
  group.AddChild(std::make_unique<PBXFileReference>("foo.cc", "foo.cc", ""));
  group.AddChild(
      std::make_unique<PBXFileReference>("foo.cc", "bar/foo.cc", ""));
  // One visitor has to see both children, since it carries the counter from one to the next. With
  // a fresh visitor for each child the counter would stay at 0 and equal names would no longer be
  // told apart.
  PBXObjectIdVisitor visitor("products");
  // Only the children, so that their counters are 0 and 1.
  for (const auto& child : group.children()) child->Visit(visitor);
  // Fixed values of 24 hex digits pin down the derivation itself, not just that the two ids
  // differ. A change in how ids are computed shows up here, and would also give the objects of
  // generated projects new ids.
  EXPECT_EQ("5051367F69E0B8E1B557C26B", group.children()[0]->id());
  EXPECT_EQ("98A6F4B98B1975BFECDA9F57", group.children()[1]->id());
}

TEST(XcodeObjectTest, ObjectsPrintOnOneOrSeveralLines) {
  // The arguments are name, path and type. With an empty type the type comes from the name:
  // "b.quill" gives sourcecode, printed as explicitFileType, while "x.M" gives text, printed as
  // lastKnownFileType. A given type, as for the product below, also brings includeInIndex = 0 and
  // a path relative to BUILT_PRODUCTS_DIR.
  PBXFileReference source("b.quill", "a/b.quill", "");
  source.SetId("R1");
  PBXFileReference product("", "out/App.app", "wrapper.application");
  product.SetId("R2");
  PBXFileReference unknown("x.M", "x.M", "");
  unknown.SetId("R3");
  PBXSourcesBuildPhase phase;
  phase.SetId("P1");
  // A build file takes plain pointers to its file reference and phase, which are declared earlier
  // here and so outlive it. It prints the id of the reference, but the phase only lends its name
  // to the comment: "b.quill in Sources" appears in the expected text, P1 does not.
  PBXBuildFile plain(&source, &phase, PbxCompilerFlags::None);
  plain.SetId("B1");
  // The flag adds a settings block, and "--help" is quoted in it because of the dashes. With
  // PbxCompilerFlags::None the block is left out altogether, not printed empty.
  PBXBuildFile help(&source, &phase, PbxCompilerFlags::Help);
  help.SetId("B2");
  // Here the path comes first and the name second, the reverse of PBXFileReference. Swapping two
  // strings would still compile.
  PBXGroup group("dir", "");
  group.SetId("G1");
  PBXGroup source_group("../..", "Source");
  source_group.set_is_source(true);
  source_group.SetId("G2");
  XCBuildConfiguration config(
      "Debug", {{"CODE_SIGN_IDENTITY[sdk=iphoneos*]", "iPhone Developer"},
                {"SDKROOT", "macosx"}});
  config.SetId("C1");

  // Points to the base class, so that one table can hold objects of different classes and Print
  // picks the layout of each.
  struct Case {
    const PBXObject* object;
    std::string expected;
  };
  // File references and build files take one line, with properties separated by a semicolon and a
  // space. Groups and configurations take a line for each property, one tab deeper than the id,
  // and keep the brackets of an empty list.
  const Case cases[] = {
      {&source,
       "\t\tR1 /* b.quill */ = {isa = PBXFileReference; explicitFileType = "
       "sourcecode; name = b.quill; path = a/b.quill; sourceTree = "
       "\"<group>\"; };\n"},
      {&product,
       "\t\tR2 = {isa = PBXFileReference; explicitFileType = "
       "wrapper.application; includeInIndex = 0; path = out/App.app; "
       "sourceTree = BUILT_PRODUCTS_DIR; };\n"},
      {&unknown,
       "\t\tR3 /* x.M */ = {isa = PBXFileReference; lastKnownFileType = text; "
       "name = x.M; path = x.M; sourceTree = \"<group>\"; };\n"},
      {&plain,
       "\t\tB1 /* b.quill in Sources */ = {isa = PBXBuildFile; fileRef = R1 "
       "/* b.quill */; };\n"},
      {&help,
       "\t\tB2 /* b.quill in Sources */ = {isa = PBXBuildFile; fileRef = R1 "
       "/* b.quill */; settings = { COMPILER_FLAGS = \"--help\"; }; };\n"},
      // A group named by its path: the path is its comment, but only the
      // source group prints it.
      {&group,
       "\t\tG1 /* dir */ = {\n"
       "\t\t\tisa = PBXGroup;\n"
       "\t\t\tchildren = (\n"
       "\t\t\t);\n"
       "\t\t\tsourceTree = \"<group>\";\n"
       "\t\t};\n"},
      {&source_group,
       "\t\tG2 /* Source */ = {\n"
       "\t\t\tisa = PBXGroup;\n"
       "\t\t\tchildren = (\n"
       "\t\t\t);\n"
       "\t\t\tname = Source;\n"
       "\t\t\tpath = ../..;\n"
       "\t\t\tsourceTree = \"<group>\";\n"
       "\t\t};\n"},
      // Keys are encoded like values, so that the file stays parseable.
      {&config,
       "\t\tC1 /* Debug */ = {\n"
       "\t\t\tisa = XCBuildConfiguration;\n"
       "\t\t\tbuildSettings = {\n"
       "\t\t\t\t\"CODE_SIGN_IDENTITY[sdk=iphoneos*]\" = \"iPhone Developer\";\n"
       "\t\t\t\tSDKROOT = macosx;\n"
       "\t\t\t};\n"
       "\t\t\tname = Debug;\n"
       "\t\t};\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, PrintObject(*c.object)) << c.expected;
}

TEST(XcodeObjectTest, CommentsCannotEndEarly) {
  // Target names come from labels, which may hold "*/".
  PBXGroup group("", "a*/b*/");
  group.SetId("G1");
  EXPECT_EQ("G1 /* a* /b* / */", group.Reference());
  PBXGroup plain("", "a*b/");
  plain.SetId("G2");
  EXPECT_EQ("G2 /* a*b/ */", plain.Reference());
}

TEST(XcodeObjectTest, GroupsSortAndReuseChildren) {
  PBXGroup root("", "root");
  // The first argument places the file in the tree and the second is its path on disk. The leading
  // "a" becomes a subgroup, created on first use and shared by later files under "a/", and the
  // last part becomes the name of the file.
  PBXFileReference* header = root.AddSourceFile("a/x.h", "a/x.h");
  // Kept to compare with a later call. The pointer still identifies the same object after more
  // files are added, because the group holds its children through smart pointers and sorting moves
  // only those.
  PBXFileReference* source = root.AddSourceFile("a/x.cc", "a/x.cc");
  root.AddSourceFile("alpha.cc", "alpha.cc");
  root.AddSourceFile("zeta/z.cc", "zeta/z.cc");
  EXPECT_EQ(header, root.AddSourceFile("a/x.h", "a/x.h"));
  // The same name under another path is another file.
  EXPECT_NE(source, root.AddSourceFile("a/x.cc", "b/x.cc"));

  // Ends each name with a bar, so that neighbouring names cannot run together and an unexpected
  // empty name would still be visible.
  auto names = [](const PBXGroup& group) {
    std::string text;
    for (const auto& child : group.children()) text += child->Name() + "|";
    return text;
  };
  // Groups first, whatever their names.
  EXPECT_EQ("a|zeta|alpha.cc|", names(root));
  // The cast relies on the order just checked: groups come before files, so child 0 is the group
  // "a" and not a file reference.
  const auto& a = static_cast<const PBXGroup&>(*root.children()[0]);
  // Names are compared as text, which puts "x.cc" before "x.h" although the header was added
  // first. Both files named "x.cc" are kept.
  EXPECT_EQ("x.cc|x.cc|x.h|", names(a));
  // Among equal names the later one goes in front: "b/x.cc" was added last and takes index 0,
  // which leaves "a/x.cc" at index 1.
  EXPECT_EQ("a/x.cc",
            static_cast<const PBXFileReference&>(*a.children()[1]).path());
}

TEST(XcodeObjectTest, NativeTargets) {
  PBXProject project("products", "Debug", "../..", {});
  struct Case {
    std::string type;
    std::string output_name;
    PBXAttributes extra;
    std::string expected_type;
    std::string expected_product_name;
  };
  // The product name is the last part of the output name without its extension: "A.app" gives A
  // and "dir.d/foo" gives foo, the dot in the directory playing no part. The second case passes
  // its own PRODUCT_NAME to show that the derived name replaces it.
  const Case cases[] = {
      {"", "A.app", {}, "wrapper.application", "A"},
      {"", "dir.d/foo", {{"PRODUCT_NAME", "other"}}, "text", "foo"},
      {"compiled.mach-o.executable",
       "bin/tool",
       {{"X", "1"}},
       "compiled.mach-o.executable",
       "tool"},
  };
  // The targets go into one project and pile up there, which the check of the product list after
  // the loop depends on.
  for (const Case& c : cases) {
    PBXNativeTarget* target = project.AddNativeTarget(
        "t", c.type, c.output_name, "com.apple.product-type.tool", "out/dir",
        "script", c.extra);
    // Settings are not stored on the target itself but on the configurations in its list; the
    // project has one configuration here, so the front one is the one to read.
    const PBXAttributes& settings =
        target->configurations()->configurations().front()->attributes();
    EXPECT_EQ(c.expected_product_name, settings.at("PRODUCT_NAME"));
    EXPECT_EQ("out/dir", settings.at("CONFIGURATION_BUILD_DIR"));
    EXPECT_EQ("NO", settings.at("CODE_SIGNING_REQUIRED"));
    // The target adds three settings of its own: PRODUCT_NAME, CONFIGURATION_BUILD_DIR and
    // CODE_SIGNING_REQUIRED. Case one has 0 + 3 = 3 settings, case two 1 + 2 = 3 because the
    // caller's PRODUCT_NAME is overwritten rather than added, and case three 1 + 3 = 4.
    EXPECT_EQ(c.extra.size() + (c.extra.count("PRODUCT_NAME") ? 2 : 3),
              settings.size());
    // Script, Sources, Frameworks.
    ASSERT_EQ(3u, target->build_phases().size());
    // source_build_phase() must point at the very phase in the list, since files added to the
    // target have to end up in the phase that gets printed. The fatal size check above keeps index
    // 1 in range.
    EXPECT_EQ(target->source_build_phase(), target->build_phases()[1].get());
  }
  // Products are listed newest first.
  const auto& products =
      static_cast<const PBXGroup&>(*project.main_group()->children()[1]);
  // Child 1 of the main group is Products; child 0 is the Source group. The paths collected here
  // are the output names as passed in, directories included.
  std::string paths;
  for (const auto& child : products.children())
    paths += static_cast<const PBXFileReference&>(*child).path() + "|";
  EXPECT_EQ("bin/tool|dir.d/foo|A.app|", paths);
}

TEST(XcodeObjectTest, PrintPbxprojFile) {
  // The settings given here land on the project's own configuration, ID02 in the expected text,
  // and are not copied to those of the targets.
  PBXProject project("products", "Debug", "../..", {{"SDKROOT", "macosx"}});
  // These calls bring in the "sources" target, which a project without indexed files does not
  // have. A header gets a file reference in the Source group but no build file: b.h appears as
  // ID07 and is missing from the build phase.
  project.AddSourceFileToIndexingTarget("a/b.h", "a/b.h",
                                        PbxCompilerFlags::None);
  // A compilable file gets both: the reference ID06 in the group "a" and the build file ID19 in
  // the Sources phase of "sources".
  project.AddSourceFileToIndexingTarget("a/b.cc", "a/b.cc",
                                        PbxCompilerFlags::None);
  // The dot belongs to the directory, so the file has no extension. It is listed as text and, like
  // the header, gets no build file.
  project.AddSourceFileToIndexingTarget("dir.d/file", "dir.d/file",
                                        PbxCompilerFlags::None);
  // An aggregate target has a script phase but no Sources or Frameworks phase and no product, so
  // nothing for it appears under Products.
  project.AddAggregateTarget("All", "ninja");
  PBXNativeTarget* app = project.AddNativeTarget(
      "app", "", "app.app", "com.apple.product-type.application", ".",
      "build app", {});
  PBXNativeTarget* tests = project.AddNativeTarget(
      "tests", "", "tests.xctest", "com.apple.product-type.bundle.unit-test",
      ".", "build tests", {});
  // Passing the target puts the build file ID38 into the Sources phase of "tests" instead of that
  // of "sources". The reference still goes into the shared Source tree, next to b.cc and b.h.
  project.AddSourceFile("a/t_xctest.mm", "a/t_xctest.mm",
                        PbxCompilerFlags::Help, tests);
  // The dependency owns the proxy, while the project and the app are only pointed to. Their ids
  // are printed through it: containerPortal is the project, ID00, and remoteGlobalIDString is the
  // app, ID25.
  tests->AddDependency(std::make_unique<PBXTargetDependency>(
      app, std::make_unique<PBXContainerItemProxy>(&project, app)));

  // Numbering has to wait until the last object is added, since a later one would not get a
  // number. Parents are visited before what they hold: the project is ID00, its configuration list
  // ID01 and the configuration ID02. In a target, dependencies come before build phases, so
  // "tests" has its dependency at ID34 and its script phase at ID36, although buildPhases is
  // printed first.
  NumberingVisitor numbering;
  project.Visit(numbering);

  // Sections in class order, objects by id, every property as it prints.
  const char kExpected[] = R"pbx(// !$*UTF8*$!
{
	archiveVersion = 1;
	classes = {
	};
	objectVersion = 46;
	objects = {

/* Begin PBXAggregateTarget section */
		ID21 /* All */ = {
			isa = PBXAggregateTarget;
			buildConfigurationList = ID22 /* Build configuration list for PBXAggregateTarget "All" */;
			buildPhases = (
				ID24 /* Action "Compile and copy All via ninja" */,
			);
			dependencies = (
			);
			name = All;
			productName = All;
		};
/* End PBXAggregateTarget section */

/* Begin PBXBuildFile section */
		ID19 /* b.cc in Sources */ = {isa = PBXBuildFile; fileRef = ID06 /* b.cc */; };
		ID38 /* t_xctest.mm in Sources */ = {isa = PBXBuildFile; fileRef = ID08 /* t_xctest.mm */; settings = { COMPILER_FLAGS = "--help"; }; };
/* End PBXBuildFile section */

/* Begin PBXContainerItemProxy section */
		ID35 /* PBXContainerItemProxy */ = {isa = PBXContainerItemProxy; containerPortal = ID00 /* Project object */; proxyType = 1; remoteGlobalIDString = ID25 /* app */; remoteInfo = app; };
/* End PBXContainerItemProxy section */

/* Begin PBXFileReference section */
		ID06 /* b.cc */ = {isa = PBXFileReference; lastKnownFileType = sourcecode.cpp.cpp; name = b.cc; path = a/b.cc; sourceTree = "<group>"; };
		ID07 /* b.h */ = {isa = PBXFileReference; lastKnownFileType = sourcecode.c.h; name = b.h; path = a/b.h; sourceTree = "<group>"; };
		ID08 /* t_xctest.mm */ = {isa = PBXFileReference; lastKnownFileType = sourcecode.cpp.objcpp; name = t_xctest.mm; path = a/t_xctest.mm; sourceTree = "<group>"; };
		ID10 /* file */ = {isa = PBXFileReference; lastKnownFileType = text; name = file; path = dir.d/file; sourceTree = "<group>"; };
		ID12 = {isa = PBXFileReference; explicitFileType = text; includeInIndex = 0; path = tests.xctest; sourceTree = BUILT_PRODUCTS_DIR; };
		ID13 = {isa = PBXFileReference; explicitFileType = wrapper.application; includeInIndex = 0; path = app.app; sourceTree = BUILT_PRODUCTS_DIR; };
		ID14 = {isa = PBXFileReference; explicitFileType = "compiled.mach-o.executable"; includeInIndex = 0; path = sources; sourceTree = BUILT_PRODUCTS_DIR; };
/* End PBXFileReference section */

/* Begin PBXFrameworksBuildPhase section */
		ID20 /* Frameworks */ = {
			isa = PBXFrameworksBuildPhase;
			buildActionMask = 2147483647;
			files = (
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
		ID30 /* Frameworks */ = {
			isa = PBXFrameworksBuildPhase;
			buildActionMask = 2147483647;
			files = (
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
		ID39 /* Frameworks */ = {
			isa = PBXFrameworksBuildPhase;
			buildActionMask = 2147483647;
			files = (
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXFrameworksBuildPhase section */

/* Begin PBXGroup section */
		ID03 = {
			isa = PBXGroup;
			children = (
				ID04 /* Source */,
				ID11 /* Products */,
			);
			sourceTree = "<group>";
		};
		ID04 /* Source */ = {
			isa = PBXGroup;
			children = (
				ID05 /* a */,
				ID09 /* dir.d */,
			);
			name = Source;
			path = ../..;
			sourceTree = "<group>";
		};
		ID05 /* a */ = {
			isa = PBXGroup;
			children = (
				ID06 /* b.cc */,
				ID07 /* b.h */,
				ID08 /* t_xctest.mm */,
			);
			name = a;
			sourceTree = "<group>";
		};
		ID09 /* dir.d */ = {
			isa = PBXGroup;
			children = (
				ID10 /* file */,
			);
			name = dir.d;
			sourceTree = "<group>";
		};
		ID11 /* Products */ = {
			isa = PBXGroup;
			children = (
				ID12,
				ID13,
				ID14,
			);
			name = Products;
			sourceTree = "<group>";
		};
/* End PBXGroup section */

/* Begin PBXNativeTarget section */
		ID15 /* sources */ = {
			isa = PBXNativeTarget;
			buildConfigurationList = ID16 /* Build configuration list for PBXNativeTarget "sources" */;
			buildPhases = (
				ID18 /* Sources */,
				ID20 /* Frameworks */,
			);
			buildRules = (
			);
			dependencies = (
			);
			name = sources;
			productName = sources;
			productReference = ID14;
			productType = "com.apple.product-type.tool";
		};
		ID25 /* app */ = {
			isa = PBXNativeTarget;
			buildConfigurationList = ID26 /* Build configuration list for PBXNativeTarget "app" */;
			buildPhases = (
				ID28 /* Action "Compile and copy app via ninja" */,
				ID29 /* Sources */,
				ID30 /* Frameworks */,
			);
			buildRules = (
			);
			dependencies = (
			);
			name = app;
			productName = app;
			productReference = ID13;
			productType = "com.apple.product-type.application";
		};
		ID31 /* tests */ = {
			isa = PBXNativeTarget;
			buildConfigurationList = ID32 /* Build configuration list for PBXNativeTarget "tests" */;
			buildPhases = (
				ID36 /* Action "Compile and copy tests via ninja" */,
				ID37 /* Sources */,
				ID39 /* Frameworks */,
			);
			buildRules = (
			);
			dependencies = (
				ID34 /* PBXTargetDependency */,
			);
			name = tests;
			productName = tests;
			productReference = ID12;
			productType = "com.apple.product-type.bundle.unit-test";
		};
/* End PBXNativeTarget section */

/* Begin PBXProject section */
		ID00 /* Project object */ = {
			isa = PBXProject;
			attributes = {
				BuildIndependentTargetsInParallel = YES;
			};
			buildConfigurationList = ID01 /* Build configuration list for PBXProject "products" */;
			compatibilityVersion = "Xcode 3.2";
			developmentRegion = English;
			hasScannedForEncodings = 1;
			knownRegions = (
				en,
			);
			mainGroup = ID03;
			projectDirPath = "";
			projectRoot = "";
			targets = (
				ID15 /* sources */,
				ID21 /* All */,
				ID25 /* app */,
				ID31 /* tests */,
			);
		};
/* End PBXProject section */

/* Begin PBXShellScriptBuildPhase section */
		ID24 /* Action "Compile and copy All via ninja" */ = {
			isa = PBXShellScriptBuildPhase;
			buildActionMask = 2147483647;
			files = (
			);
			inputPaths = (
			);
			name = "Action \"Compile and copy All via ninja\"";
			outputPaths = (
			);
			runOnlyForDeploymentPostprocessing = 0;
			shellPath = /bin/sh;
			shellScript = ninja;
			showEnvVarsInLog = 0;
		};
		ID28 /* Action "Compile and copy app via ninja" */ = {
			isa = PBXShellScriptBuildPhase;
			buildActionMask = 2147483647;
			files = (
			);
			inputPaths = (
			);
			name = "Action \"Compile and copy app via ninja\"";
			outputPaths = (
			);
			runOnlyForDeploymentPostprocessing = 0;
			shellPath = /bin/sh;
			shellScript = "build app";
			showEnvVarsInLog = 0;
		};
		ID36 /* Action "Compile and copy tests via ninja" */ = {
			isa = PBXShellScriptBuildPhase;
			buildActionMask = 2147483647;
			files = (
			);
			inputPaths = (
			);
			name = "Action \"Compile and copy tests via ninja\"";
			outputPaths = (
			);
			runOnlyForDeploymentPostprocessing = 0;
			shellPath = /bin/sh;
			shellScript = "build tests";
			showEnvVarsInLog = 0;
		};
/* End PBXShellScriptBuildPhase section */

/* Begin PBXSourcesBuildPhase section */
		ID18 /* Sources */ = {
			isa = PBXSourcesBuildPhase;
			buildActionMask = 2147483647;
			files = (
				ID19 /* b.cc in Sources */,
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
		ID29 /* Sources */ = {
			isa = PBXSourcesBuildPhase;
			buildActionMask = 2147483647;
			files = (
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
		ID37 /* Sources */ = {
			isa = PBXSourcesBuildPhase;
			buildActionMask = 2147483647;
			files = (
				ID38 /* t_xctest.mm in Sources */,
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXSourcesBuildPhase section */

/* Begin PBXTargetDependency section */
		ID34 /* PBXTargetDependency */ = {
			isa = PBXTargetDependency;
			target = ID25 /* app */;
			targetProxy = ID35 /* PBXContainerItemProxy */;
		};
/* End PBXTargetDependency section */

/* Begin XCBuildConfiguration section */
		ID02 /* Debug */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				SDKROOT = macosx;
			};
			name = Debug;
		};
		ID17 /* Debug */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				EXECUTABLE_PREFIX = "";
				HEADER_SEARCH_PATHS = ../..;
				PRODUCT_NAME = sources;
			};
			name = Debug;
		};
		ID23 /* Debug */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				CODE_SIGNING_REQUIRED = NO;
				CONFIGURATION_BUILD_DIR = .;
				PRODUCT_NAME = All;
			};
			name = Debug;
		};
		ID27 /* Debug */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				CODE_SIGNING_REQUIRED = NO;
				CONFIGURATION_BUILD_DIR = .;
				PRODUCT_NAME = app;
			};
			name = Debug;
		};
		ID33 /* Debug */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				CODE_SIGNING_REQUIRED = NO;
				CONFIGURATION_BUILD_DIR = .;
				PRODUCT_NAME = tests;
			};
			name = Debug;
		};
/* End XCBuildConfiguration section */

/* Begin XCConfigurationList section */
		ID01 /* Build configuration list for PBXProject "products" */ = {
			isa = XCConfigurationList;
			buildConfigurations = (
				ID02 /* Debug */,
			);
			defaultConfigurationIsVisible = 1;
			defaultConfigurationName = Debug;
		};
		ID16 /* Build configuration list for PBXNativeTarget "sources" */ = {
			isa = XCConfigurationList;
			buildConfigurations = (
				ID17 /* Debug */,
			);
			defaultConfigurationIsVisible = 1;
			defaultConfigurationName = Debug;
		};
		ID22 /* Build configuration list for PBXAggregateTarget "All" */ = {
			isa = XCConfigurationList;
			buildConfigurations = (
				ID23 /* Debug */,
			);
			defaultConfigurationIsVisible = 1;
			defaultConfigurationName = Debug;
		};
		ID26 /* Build configuration list for PBXNativeTarget "app" */ = {
			isa = XCConfigurationList;
			buildConfigurations = (
				ID27 /* Debug */,
			);
			defaultConfigurationIsVisible = 1;
			defaultConfigurationName = Debug;
		};
		ID32 /* Build configuration list for PBXNativeTarget "tests" */ = {
			isa = XCConfigurationList;
			buildConfigurations = (
				ID33 /* Debug */,
			);
			defaultConfigurationIsVisible = 1;
			defaultConfigurationName = Debug;
		};
/* End XCConfigurationList section */
	};
	rootObject = ID00 /* Project object */;
}
)pbx";
  // PrintPbxprojFile returns a string, so the contents are compared, down to the tabs and the
  // newline after the last brace. A change to any property, its order or the visit order needs the
  // expected text updated; one more visited object shifts the numbers of those after it.
  EXPECT_EQ(kExpected, PrintPbxprojFile(project));
}

}  // namespace
