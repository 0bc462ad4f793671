#include "run/args.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <string>

#include "lang/err.h"
#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "model/build_settings.h"
#include "model/label.h"
#include "model/settings.h"

TEST(HostCpuForMachineTest, MapsMachineNames) {
  struct Case {
    const char* machine;
    const char* system_name;
    const char* host_cpu;
  };
  const Case kCases[] = {
      {"x86_64", "Linux", "x64"},
      {"amd64", "Linux", "x64"},
      {"i386", "Linux", "x86"},
      {"i686", "Linux", "x86"},
      {"BePC", "Haiku", "x86"},
      {"armv7l", "Linux", "arm"},
      {"arm64", "Linux", "arm"},
      {"aarch64", "Linux", "arm64"},
      {"mips", "Linux", "mipsel"},
      {"mips64", "Linux", "mips64el"},
      {"s390x", "Linux", "s390x"},
      {"ppc64", "Linux", "ppc64"},
      {"ppc64le", "Linux", "ppc64"},
      {"00F84C4F4C00", "AIX", "ppc64"},
      {"riscv32", "Linux", "riscv32"},
      {"riscv64", "Linux", "riscv64"},
      // Unknown processors keep their own name rather than abort the run.
      {"loongarch64", "Linux", "loongarch64"},
      {"", "", "unknown"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.host_cpu, HostCpuForMachine(c.machine, c.system_name))
        << c.machine << " on " << c.system_name;
  }
}

// Two toolchains, "//tc:a" (the default) and "//tc:b", each with a base
// config scope, sharing one Args.
class ArgsTest : public EvaluationTest {
 protected:
  ArgsTest()
      : settings_a_(&build_settings_, ""),
        settings_b_(&build_settings_, "b/"),
        scope_a_(&settings_a_),
        scope_b_(&settings_b_) {
    const Label a(SourceDir("//tc/"), "a");
    const Label b(SourceDir("//tc/"), "b");
    settings_a_.set_toolchain_label(a);
    settings_a_.set_default_toolchain_label(a);
    settings_b_.set_toolchain_label(b);
    settings_b_.set_default_toolchain_label(a);
  }

  // The own values of `text` run in a scratch scope.
  Scope::KeyValueMap ValuesOf(std::string_view text) {
    Scope scratch(&settings_a_);
    EXPECT_EQ("", Run(text, &scratch));
    return scratch.GetOwnValues();
  }

  // Runs one declare_args() block's assignments in `scope`.
  std::string Declare(std::string_view text, Scope* scope) {
    Err err;
    if (!args_.DeclareArgs(ValuesOf(text), scope, &err)) return Describe(err);
    return std::string();
  }

  BuildSettings build_settings_;
  Settings settings_a_;
  Settings settings_b_;
  Scope scope_a_;
  Scope scope_b_;
  Args args_;
};

TEST_F(ArgsTest, SystemVarsAreSetDeclaredAndUsed) {
  args_.SetSystemVars(&scope_a_, {});

  EXPECT_EQ("\"linux\"", ValueOf("host_os", &scope_a_));
  utsname info;
  ASSERT_EQ(0, uname(&info));
  EXPECT_EQ("\"" + HostCpuForMachine(info.machine, info.sysname) + "\"",
            ValueOf("host_cpu", &scope_a_));
  for (const char* name :
       {"target_os", "current_os", "target_cpu", "current_cpu"})
    EXPECT_EQ("\"\"", ValueOf(name, &scope_a_)) << name;

  // A build config that reads none of them is not reported.
  Err err;
  EXPECT_TRUE(scope_a_.ReportUnusedValue(&err));

  // They count as declared, so setting one is no unused argument.
  args_.SetUserOverrides(ValuesOf("target_cpu = \"arm64\""));
  EXPECT_TRUE(args_.CheckOverridesDeclared(&err));
}

TEST_F(ArgsTest, SystemVarOverrides) {
  args_.SetUserOverrides(ValuesOf("target_os = \"ios\"\ntarget_cpu = \"x86\""));
  args_.SetSystemVars(&scope_a_, ValuesOf("target_cpu = \"arm64\""));
  args_.SetSystemVars(&scope_b_, {});

  // The toolchain's own toolchain_args win over the user's values, in that
  // toolchain only.
  EXPECT_EQ("\"ios\"", ValueOf("target_os", &scope_a_));
  EXPECT_EQ("\"arm64\"", ValueOf("target_cpu", &scope_a_));
  EXPECT_EQ("\"ios\"", ValueOf("target_os", &scope_b_));
  EXPECT_EQ("\"x86\"", ValueOf("target_cpu", &scope_b_));
  EXPECT_EQ("\"\"", ValueOf("current_cpu", &scope_b_));

  const Value* target_os = args_.GetTargetOsOverride();
  ASSERT_TRUE(target_os);
  EXPECT_EQ("ios", target_os->string_value());
}

TEST_F(ArgsTest, NoTargetOsOverride) {
  args_.SetDefaultOverrides(ValuesOf("target_os = \"ios\""));
  args_.SetSystemVars(&scope_a_, {});
  // default_args are not what the user set on this build directory.
  EXPECT_EQ(nullptr, args_.GetTargetOsOverride());
}

TEST_F(ArgsTest, Precedence) {
  // Each name is set by every source down to the level it tests.
  args_.SetDefaultOverrides(
      ValuesOf("from_tc = \"default_args\"\nfrom_user = \"default_args\"\n"
               "from_default_args = \"default_args\""));
  args_.SetUserOverrides(ValuesOf("from_tc = \"user\"\nfrom_user = \"user\""));
  args_.SetSystemVars(&scope_a_, ValuesOf("from_tc = \"toolchain\""));
  args_.SetSystemVars(&scope_b_, {});

  const char kDeclaration[] =
      "from_tc = \"declared\"\nfrom_user = \"declared\"\n"
      "from_default_args = \"declared\"\nfrom_declaration = \"declared\"";
  const BlockNode* block = ParseFileText(kDeclaration);
  ASSERT_TRUE(block);
  Scope declaration(&settings_a_);
  Err err;
  block->Evaluate(&declaration, &err);
  ASSERT_FALSE(err.has_error());
  Scope::KeyValueMap declared = declaration.GetOwnValues();

  ASSERT_TRUE(args_.DeclareArgs(declared, &scope_a_, &err)) << err.message();
  ASSERT_TRUE(args_.DeclareArgs(declared, &scope_b_, &err)) << err.message();

  EXPECT_EQ("\"toolchain\"", ValueOf("from_tc", &scope_a_));
  EXPECT_EQ("\"user\"", ValueOf("from_tc", &scope_b_));
  for (Scope* scope : {&scope_a_, &scope_b_}) {
    EXPECT_EQ("\"user\"", ValueOf("from_user", scope));
    EXPECT_EQ("\"default_args\"", ValueOf("from_default_args", scope));
    EXPECT_EQ("\"declared\"", ValueOf("from_declaration", scope));
    // Declared arguments need not be read.
    EXPECT_TRUE(scope->ReportUnusedValue(&err));
  }

  // The value keeps the origin of the place that set it.
  const Scope::Record* record = scope_b_.FindOwnValue("from_declaration");
  ASSERT_TRUE(record);
  EXPECT_EQ(declared.at("from_declaration").origin(), record->value.origin());
  EXPECT_TRUE(args_.CheckOverridesDeclared(&err));
}

TEST_F(ArgsTest, DuplicateDeclaration) {
  args_.SetSystemVars(&scope_a_, {});
  const BlockNode* block = ParseFileText("enable_foo = true");
  ASSERT_TRUE(block);
  Scope declaration(&settings_a_);
  Err err;
  block->Evaluate(&declaration, &err);
  Scope::KeyValueMap first = declaration.GetOwnValues();

  // The same block run again (a file imported twice) is accepted.
  ASSERT_TRUE(args_.DeclareArgs(first, &scope_a_, &err));
  ASSERT_TRUE(args_.DeclareArgs(first, &scope_a_, &err));

  // Another declaration of the name in the same toolchain is not.
  EXPECT_EQ(
      "Duplicate build argument declaration.\n"
      "enable_foo = false\n"
      "             ^----\n"
      "Here you're declaring an argument that was already declared "
      "elsewhere.\nYou can only declare each argument once in the entire "
      "build so there is one\ncanonical place for documentation and the "
      "default value. Either move this\nargument to the build config file "
      "(for visibility everywhere) or to a .qbi file\nthat you \"import\" "
      "from the files where you need it (preferred).\n"
      "See: Previous declaration.\n"
      "enable_foo = true\n"
      "             ^---\n"
      "See also \"qb help buildargs\" for more on how build arguments "
      "work.\n",
      Declare("enable_foo = false", &scope_a_));

  // Each toolchain has declarations of its own.
  args_.SetSystemVars(&scope_b_, {});
  EXPECT_EQ("", Declare("enable_foo = false", &scope_b_));
}

TEST_F(ArgsTest, UnusedOverrides) {
  args_.SetDefaultOverrides(ValuesOf("only_in_default_args = 1"));
  args_.SetSystemVars(&scope_a_, {});
  Err err;
  EXPECT_TRUE(args_.CheckOverridesDeclared(&err));

  args_.SetUserOverrides(ValuesOf("zzz_unrelated = 1\nenable_fo = true"));
  ASSERT_EQ("", Declare("enable_foo = false", &scope_a_));
  ASSERT_FALSE(args_.CheckOverridesDeclared(&err));
  // The first unused name, with the declared name it is one edit from.
  EXPECT_EQ(
      "Build argument has no effect.\n"
      "enable_fo = true\n"
      "            ^---\n"
      "Did you mean \"enable_foo\"?\n\n"
      "The variable \"enable_fo\" was set as a build argument\nbut never "
      "appeared in a declare_args() block in any buildfile.\n\nTo view all "
      "possible args, run \"qb args --list <out_dir>\"\n",
      Describe(err));

  // Without a near name there is no suggestion.
  ASSERT_EQ("", Declare("enable_fo = false", &scope_a_));
  ASSERT_FALSE(args_.CheckOverridesDeclared(&err));
  EXPECT_EQ(
      "Build argument has no effect.\n"
      "zzz_unrelated = 1\n"
      "                ^\n"
      "The variable \"zzz_unrelated\" was set as a build argument\nbut never "
      "appeared in a declare_args() block in any buildfile.\n\nTo view all "
      "possible args, run \"qb args --list <out_dir>\"\n",
      Describe(err));
}

TEST_F(ArgsTest, UnusedToolchainArgs) {
  args_.SetSystemVars(&scope_b_, ValuesOf("toolchain_only = 1"));
  Err err;
  ASSERT_FALSE(args_.CheckOverridesDeclared(&err));
  EXPECT_EQ("Build argument has no effect.", err.message());
  // Declared in any toolchain is enough.
  ASSERT_EQ("", Declare("toolchain_only = 0", &scope_a_));
  EXPECT_TRUE(args_.CheckOverridesDeclared(&err));
}
