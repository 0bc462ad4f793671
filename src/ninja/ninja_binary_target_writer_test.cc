/*
 * Checks how a target's dependencies are sorted for a link, how compile statements and link values
 * are spelled, and that Rust sources reach the Rust variant. A subclass makes the writer's
 * protected steps callable, and a fixture builds targets under //foo/ and owns them. A test sets
 * up a target, after any dependencies it has, resolves it and only then hands it to a writer.
 * Results are compared as text: sorted classes become blank-separated names, and statements are
 * read back from a string stream.
 */
#include "ninja/ninja_binary_target_writer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lang/err.h"
#include "model/c_tool.h"
#include "model/lib_file.h"
#include "model/rust_tool.h"
#include "model/test_with_scope.h"
#include "model/toolchain.h"

namespace {

// Opens the shared steps of the binary writer to the tests.
class TestBinaryWriter : public NinjaBinaryTargetWriter {
 public:
  using NinjaBinaryTargetWriter::NinjaBinaryTargetWriter;
  using NinjaBinaryTargetWriter::SortLinkDependencies;
  using NinjaBinaryTargetWriter::WriteCompileStatement;
  using NinjaBinaryTargetWriter::WriteLdflagsValue;
  using NinjaBinaryTargetWriter::WriteLibsValue;
};

// The labels of `targets`, blank-separated, in order.
std::string Names(const NinjaBinaryTargetWriter::TargetSet& targets) {
  std::string names;
  for (const Target* target : targets) {
    if (!names.empty()) names += " ";
    names += target->label().name();
  }
  return names;
}

class NinjaBinaryTargetWriterTest : public testing::Test {
 protected:
  // Returns a borrowed pointer to a target that is still unresolved, so that a test can add
  // dependencies and config values before Resolve(). The pointer stays good while targets_ grows,
  // because only the owning pointers move, and dangles once its entry is popped.
  Target* Add(std::string_view name, OutputType type,
              std::initializer_list<std::string_view> sources = {}) {
    targets_.push_back(setup_.MakeTarget("//foo/", name, type));
    Target* target = targets_.back().get();
    for (std::string_view source : sources) {
      SourceFile file{std::string(source)};
      target->sources().push_back(file);
      target->source_types_used().Set(file.kind());
    }
    return target;
  }

  // A failed ASSERT_TRUE returns from this helper alone: the failure is recorded, but the calling
  // test runs on.
  void Resolve(Target* target) {
    Err err;
    ASSERT_TRUE(target->SetToolchain(setup_.toolchain(), &err))
        << err.message();
    ASSERT_TRUE(target->OnResolved(&err)) << err.message();
  }

  // The link dependency classes of `target`, each as blank-separated names
  // (object files as paths), and whatever sorting wrote.
  struct Sorted {
    std::string linkable;
    std::string non_linkable;
    std::string frameworks;
    std::string extra_objects;
    std::string written;
  };
  Sorted Sort(const Target* target) {
    std::ostringstream out;
    TestBinaryWriter writer(target, out);
    NinjaBinaryTargetWriter::ObjectFiles extra;
    NinjaBinaryTargetWriter::TargetSet linkable;
    NinjaBinaryTargetWriter::TargetSet non_linkable;
    NinjaBinaryTargetWriter::TargetSet frameworks;
    writer.SortLinkDependencies(&extra, &linkable, &non_linkable, &frameworks);
    // Filled by position: all five fields are strings, so a changed field order in Sorted would
    // still compile and mix up the classes. The object paths start empty and are appended below.
    Sorted sorted{Names(linkable), Names(non_linkable), Names(frameworks), "",
                  out.str()};
    for (const OutputFile& file : extra) {
      if (!sorted.extra_objects.empty()) sorted.extra_objects += " ";
      sorted.extra_objects += file.value();
    }
    return sorted;
  }

  // Members are destroyed in reverse order, so the targets go before the setup that made them and
  // supplies their toolchain.
  TestWithScope setup_;
  std::vector<std::unique_ptr<Target>> targets_;
};

// The cases share six private dependencies and one data dependency, and the expected names follow
// the order in which these are added. One dependency may count twice: for the executable, ss gives
// ../../foo/s.cc to the objects and is also listed as non-linkable.
TEST_F(NinjaBinaryTargetWriterTest, SortsDependenciesIntoClasses) {
  Target* source_set = Add("ss", OutputType::SourceSet, {"//foo/s.cc"});
  Target* static_lib = Add("st", OutputType::StaticLibrary, {"//foo/t.cc"});
  Target* shared_lib = Add("sh", OutputType::SharedLibrary, {"//foo/h.cc"});
  Target* exe = Add("exe", OutputType::Executable, {"//foo/e.cc"});
  Target* framework = Add("fw", OutputType::CreateBundle);
  // Two bundles of one output type that sort differently. The framework has a class of its own,
  // except under a complete static library, which lists it as non-linkable; the application is
  // non-linkable in every case.
  framework->bundle_data().set_product_type("com.apple.product-type.framework");
  framework->bundle_data().set_root_dir(SourceDir("//out/Debug/Fw.framework/"));
  Target* app = Add("app", OutputType::CreateBundle);
  app->bundle_data().set_product_type("com.apple.product-type.application");
  app->bundle_data().set_root_dir(SourceDir("//out/Debug/App.app/"));
  Target* data = Add("data", OutputType::Group);
  for (Target* dep :
       {source_set, static_lib, shared_lib, exe, framework, app, data})
    Resolve(dep);

  struct Case {
    OutputType type;
    bool complete;
    const char* linkable;
    const char* non_linkable;
    const char* frameworks;
    // The base writer's stand-in for objects: the sources, rebased.
    const char* extra_objects;
  };
  const Case kCases[] = {
      {OutputType::Executable, false, "st sh", "ss exe app data", "fw",
       "../../foo/s.cc"},
      // Not final: library dependencies only order it.
      {OutputType::StaticLibrary, false, "", "ss st sh exe app data", "fw", ""},
      // Takes in the objects of what is not final, orders after the rest.
      {OutputType::StaticLibrary, true, "", "ss st sh exe fw app data", "",
       "../../foo/s.cc ../../foo/t.cc"},
      {OutputType::SourceSet, false, "", "ss st sh exe app data", "fw", ""},
      // A crate lists its library dependencies although it is not final.
      {OutputType::RustLibrary, false, "st sh", "ss exe app data", "fw", ""},
  };
  for (const Case& c : kCases) {
    Target* target =
        Add("target", c.type,
            {c.type == OutputType::RustLibrary ? "//foo/lib.rs"
                                               : "//foo/target.cc"});
    target->set_complete_static_lib(c.complete);
    if (c.type == OutputType::RustLibrary) {
      target->rust_values().crate_name = "target";
      target->rust_values().crate_root = SourceFile("//foo/lib.rs");
    }
    for (Target* dep :
         {source_set, static_lib, shared_lib, exe, framework, app})
      target->private_deps().push_back(TestDep(dep));
    target->data_deps().push_back(TestDep(data));
    Resolve(target);

    const Sorted sorted = Sort(target);
    std::string what =
        std::string(OutputTypeName(c.type)) + (c.complete ? " (complete)" : "");
    EXPECT_EQ(c.linkable, sorted.linkable) << what;
    EXPECT_EQ(c.non_linkable, sorted.non_linkable) << what;
    EXPECT_EQ(c.frameworks, sorted.frameworks) << what;
    EXPECT_EQ(c.extra_objects, sorted.extra_objects) << what;
    EXPECT_EQ("", sorted.written);
    // Drops the target under test, the last one added, so that the next case can add another of
    // the same name. The dependencies sit earlier in the list and serve all cases.
    targets_.pop_back();
  }
}

// A library reached directly and again through another, or named in two
// lists, goes into its class once, at its first place; a data dependency
// is ordered after even when it is also linked.
TEST_F(NinjaBinaryTargetWriterTest, SortsEachDependencyOnce) {
  Target* source_set = Add("ss", OutputType::SourceSet, {"//foo/s.cc"});
  Target* static_lib = Add("st", OutputType::StaticLibrary, {"//foo/t.cc"});
  Target* group = Add("data", OutputType::Group);
  for (Target* dep : {source_set, static_lib, group}) Resolve(dep);
  Target* mid = Add("mid", OutputType::StaticLibrary, {"//foo/m.cc"});
  // Public dependencies pass through mid: the target under test never names ss itself, yet the
  // executable takes in ../../foo/s.cc.
  mid->public_deps().push_back(TestDep(static_lib));
  mid->public_deps().push_back(TestDep(source_set));
  Resolve(mid);

  struct Case {
    OutputType type;
    const char* linkable;
    const char* non_linkable;
    const char* extra_objects;
  };
  // The executable links st at its first place, ahead of mid; its non-linkable list starts with
  // ss, found through mid, and the data dependencies then add data and st. The static library has
  // st among the non-linkable ones from the start, so the data entry adds no second one.
  const Case kCases[] = {
      {OutputType::Executable, "st mid", "ss data st", "../../foo/s.cc"},
      {OutputType::StaticLibrary, "", "st mid ss data", ""},
  };
  for (const Case& c : kCases) {
    Target* target = Add("target", c.type, {"//foo/target.cc"});
    target->public_deps().push_back(TestDep(static_lib));
    target->private_deps().push_back(TestDep(mid));
    target->private_deps().push_back(TestDep(static_lib));
    target->data_deps().push_back(TestDep(group));
    target->data_deps().push_back(TestDep(static_lib));
    target->data_deps().push_back(TestDep(group));
    Resolve(target);

    const Sorted sorted = Sort(target);
    std::string what = OutputTypeName(c.type);
    EXPECT_EQ(c.linkable, sorted.linkable) << what;
    EXPECT_EQ(c.non_linkable, sorted.non_linkable) << what;
    EXPECT_EQ("", sorted.frameworks) << what;
    EXPECT_EQ(c.extra_objects, sorted.extra_objects) << what;
    targets_.pop_back();
  }
}

// A blank is written as "$ ", a dollar as "$$" and a colon as "$:", since Ninja would otherwise
// end the path there or read the character as syntax. With both dependency lists empty, neither
// "|" nor "||" appears.
TEST_F(NinjaBinaryTargetWriterTest, CompileStatementEscapesPaths) {
  Target* target = Add("bar", OutputType::SourceSet, {"//foo/a b.cc"});
  Resolve(target);
  std::ostringstream out;
  TestBinaryWriter writer(target, out);
  writer.WriteCompileStatement(
      SourceFile("//foo/a b.cc"), {}, {}, Tool::kToolCxx,
      {OutputFile("obj/foo/a b.o"), OutputFile("obj/foo/a$b.d")});
  writer.WriteCompileStatement(
      SourceFile("//foo/c.cc"), {OutputFile("gen/x:y.h")},
      {OutputFile("obj/foo/i.stamp"), OutputFile("obj/foo/j.stamp")},
      Tool::kToolCxx, {OutputFile("obj/foo/c.o")});
  EXPECT_EQ(
      "build obj/foo/a$ b.o obj/foo/a$$b.d: cxx ../../foo/a$ b.cc\n"
      "build obj/foo/c.o: cxx ../../foo/c.cc | gen/x$:y.h || "
      "obj/foo/i.stamp obj/foo/j.stamp\n",
      out.str());
}

TEST_F(NinjaBinaryTargetWriterTest, LinkValuesUseTheToolSwitches) {
  CTool tool(Tool::kToolLink);
  tool.set_lib_switch("/l:");
  tool.set_lib_dir_switch("/LIBPATH:");
  // The blank belongs to the switch, because the name is put straight after it: "-weak_framework
  // Foo", while "-iframework" runs into its directory.
  tool.set_framework_switch("-weak_framework ");
  tool.set_framework_dir_switch("-iframework");
  tool.set_linker_arg("-Wl,");
  // Only the framework directory switch is set here, so the "-Lnative=" expected below does not
  // come from this setup.
  RustTool rust(Tool::kToolRustBin);
  rust.set_framework_dir_switch("-Lframework=");

  Target* exe = Add("exe", OutputType::Executable, {"//foo/main.cc"});
  ConfigValues& values = exe->config_values();
  values.ldflags() = {"-s"};
  // A library given as a source file is rebased and follows the linker argument:
  // "-Wl,../../lib/libx.a". A bare Foo.framework loses its ending and takes the framework switch,
  // while z and dir/Bar.framework keep their text behind the library switch.
  values.libs() = {LibFile(SourceFile("//lib/libx.a")),
                   LibFile("Foo.framework"), LibFile("z"),
                   LibFile("dir/Bar.framework")};
  // A source-tree directory is rebased and loses its last slash, giving ../../lib; the system path
  // below stays absolute.
  values.lib_dirs() = {SourceDir("//lib/")};
  values.framework_dirs() = {SourceDir("/Library/Frameworks/")};
  Resolve(exe);

  std::ostringstream out;
  TestBinaryWriter writer(exe, out);
  SourceFile def("//foo/exports.def");
  writer.WriteLdflagsValue(out, &tool, &def);
  out << "\n";
  writer.WriteLdflagsValue(out, &rust, nullptr);
  out << "\n";
  writer.WriteLibsValue(out, &tool);
  EXPECT_EQ(
      " -s /LIBPATH:../../lib -iframework/Library/Frameworks "
      "/DEF:../../foo/exports.def\n"
      // A Rust tool takes no ldflags, only the directories.
      " -Lnative=../../lib -Lframework=/Library/Frameworks\n"
      // A framework named with a path is an ordinary library name.
      " -Wl,../../lib/libx.a -weak_framework Foo /l:z /l:dir/Bar.framework",
      out.str());
}

TEST_F(NinjaBinaryTargetWriterTest, RustSourcesGoToTheRustWriter) {
  Target* target = Add("crate", OutputType::RustLibrary, {"//foo/lib.rs"});
  target->rust_values().crate_name = "crate";
  target->rust_values().crate_root = SourceFile("//foo/lib.rs");
  Resolve(target);
  std::ostringstream out;
  // Uses the base class itself, because Run() has to pick the Rust variant from the target alone.
  // The crate_name line stands as proof of that choice; the rest of the output is not compared.
  NinjaBinaryTargetWriter writer(target, out);
  writer.Run();
  EXPECT_NE(std::string::npos, out.str().find("crate_name = crate\n"))
      << out.str();
}

}  // namespace
