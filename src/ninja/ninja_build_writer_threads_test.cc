// build.ninja's two texts made at the same time on two workers, as gen
// makes them, against the same writer run on one thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lang/err.h"
#include "model/target.h"
#include "model/test_with_scope.h"
#include "ninja/ninja_build_writer.h"
#include "util/task.h"
#include "util/worker_pool.h"

namespace {

class NinjaBuildWriterThreadsTest : public testing::Test {
 protected:
  NinjaBuildWriterThreadsTest() : x_settings_(setup_.build_settings(), "x/") {
    x_settings_.set_toolchain_label(Label(SourceDir("//tc/"), "x"));
    x_settings_.set_default_toolchain_label(setup_.toolchain_label());
    x_toolchain_ = std::make_unique<Toolchain>(
        &x_settings_, x_settings_.toolchain_label(), std::set<SourceFile>());
    TestWithScope::SetUpToolchain(x_toolchain_.get());
    x_toolchain_->ToolchainSetupComplete();

    // Enough targets of every naming phase that both halves run long
    // enough to overlap.
    for (int i = 0; i < 200; ++i) {
      std::string n = std::to_string(i);
      Add("//", "top" + n, OutputType::Group);
      Add("//dir" + n + "/", "dir" + n, OutputType::Executable);
      Add("//a/b" + n + "/", "b" + n, OutputType::StaticLibrary);
      Add("//a/b" + n + "/", "same", OutputType::SourceSet);
      Add("//gen" + n + "/", "act", OutputType::Action);
      Add("//x" + n + "/", "other", OutputType::Group, true);
      dependency_files_.push_back(setup_.build_settings()->root_path() +
                                  "/dir" + n + "/BUILD.qb");
    }
    for (const auto& target : targets_) all_.push_back(target.get());
    std::sort(all_.begin(), all_.end(), [](const Target* a, const Target* b) {
      return a->label() < b->label();
    });
    for (const Target* target : all_) {
      if (target->settings() == setup_.settings()) defaults_.push_back(target);
    }
  }

  // An action's output is `output` when given.
  void Add(const std::string& dir, const std::string& name, OutputType type,
           bool other_toolchain = false, const std::string& output = "") {
    std::unique_ptr<Target> target;
    if (other_toolchain) {
      target = std::make_unique<Target>(
          &x_settings_, Label(SourceDir(dir), name, SourceDir("//tc/"), "x"),
          std::set<SourceFile>());
      target->set_output_type(type);
    } else {
      target = setup_.MakeTarget(dir, name, type);
    }
    if (type == OutputType::Action) {
      target->action_values().outputs = ParseTestList(
          {output.empty() ? "//out/Debug/" + dir.substr(2) + name + ".out"
                          : output});
    }
    Err err;
    ASSERT_TRUE(target->SetToolchain(
        other_toolchain ? x_toolchain_.get() : setup_.toolchain(), &err));
    ASSERT_TRUE(target->OnResolved(&err)) << err.message();
    targets_.push_back(std::move(target));
  }

  // The texts as one thread writes them, for the workers' to match.
  void RunOnOneThread(std::ostream& ninja, std::ostream& depfile) {
    Err err;
    ASSERT_TRUE(MakeWriter(ninja, depfile)->Run(&err)) << err.message();
  }

  std::unique_ptr<NinjaBuildWriter> MakeWriter(std::ostream& ninja,
                                               std::ostream& depfile) {
    NinjaBuildWriter::ToolchainMap toolchains;
    toolchains[setup_.settings()] = setup_.toolchain();
    toolchains[&x_settings_] = x_toolchain_.get();
    return std::make_unique<NinjaBuildWriter>(
        setup_.build_settings(), "qb gen . -q", std::move(toolchains), all_,
        setup_.toolchain(), defaults_, dependency_files_, ninja, depfile);
  }

  TestWithScope setup_;
  Settings x_settings_;
  std::unique_ptr<Toolchain> x_toolchain_;
  std::vector<std::unique_ptr<Target>> targets_;
  std::vector<const Target*> all_;
  std::vector<const Target*> defaults_;
  std::vector<std::string> dependency_files_;
};

TEST_F(NinjaBuildWriterThreadsTest, HalvesOnTwoWorkersMatchOneThread) {
  std::ostringstream serial_ninja;
  std::ostringstream serial_depfile;
  ASSERT_NO_FATAL_FAILURE(RunOnOneThread(serial_ninja, serial_depfile));

  WorkerPool pool(2);
  for (int round = 0; round < 5; ++round) {
    std::ostringstream ninja;
    std::ostringstream depfile;
    std::unique_ptr<NinjaBuildWriter> writer = MakeWriter(ninja, depfile);
    bool ninja_ok = false;
    Err ninja_err;
    std::vector<Task> tasks;
    tasks.push_back([&] { ninja_ok = writer->WriteNinja(&ninja_err); });
    tasks.push_back([&] { writer->WriteDepfile(); });
    pool.RunTasksAndWait(std::move(tasks));
    ASSERT_TRUE(ninja_ok) << ninja_err.message();
    EXPECT_EQ(serial_ninja.str(), ninja.str());
    EXPECT_EQ(serial_depfile.str(), depfile.str());
  }
  // The texts hold what the targets gave them, not just the opening block.
  EXPECT_NE(std::string::npos,
            serial_ninja.str().find("build top7: phony obj/top7.stamp\n"));
  EXPECT_NE(std::string::npos,
            serial_ninja.str().find("subninja x/toolchain.ninja\n"));
  EXPECT_NE(std::string::npos, serial_depfile.str().find("dir199/BUILD.qb"));
}

// The plan's check and its finish on different workers, one after the
// other, as gen runs them: the same text as the whole plan on one thread.
TEST_F(NinjaBuildWriterThreadsTest,
       PlanInTwoStepsOnTwoWorkersMatchesOneThread) {
  std::ostringstream serial_ninja;
  std::ostringstream serial_depfile;
  ASSERT_NO_FATAL_FAILURE(RunOnOneThread(serial_ninja, serial_depfile));
  Err err;

  WorkerPool pool(2);
  std::ostringstream unused;
  std::unique_ptr<NinjaBuildWriter> writer = MakeWriter(unused, unused);
  bool checked = false;
  std::vector<Task> check;
  check.push_back([&] { checked = writer->CheckNinjaPlan(&err); });
  pool.RunTasksAndWait(std::move(check));
  ASSERT_TRUE(checked) << err.message();
  std::vector<Task> finish;
  finish.push_back([&] { writer->FinishNinjaPlan(); });
  pool.RunTasksAndWait(std::move(finish));

  std::string joined;
  for (size_t i = 0; i < writer->ninja_piece_count(); ++i)
    writer->AppendNinjaPiece(i, &joined);
  EXPECT_EQ(serial_ninja.str(), joined);
}

// Gen's way of planning: each target's share of the plan prepared in
// pieces on several workers, then the plan on another: the same text as the
// whole plan on one thread, and a clash between targets of different pieces
// still reported as the first repeated output.
TEST_F(NinjaBuildWriterThreadsTest, PlanPiecesOnManyWorkersMatchOneThread) {
  std::ostringstream serial_ninja;
  std::ostringstream serial_depfile;
  ASSERT_NO_FATAL_FAILURE(RunOnOneThread(serial_ninja, serial_depfile));

  WorkerPool pool(4);
  auto plan_on_workers = [&](NinjaBuildWriter* writer, Err* err) {
    EXPECT_GT(writer->ninja_plan_piece_count(), 2u);
    std::vector<Task> prepare;
    for (size_t i = 0; i < writer->ninja_plan_piece_count(); ++i)
      prepare.push_back([writer, i] { writer->PrepareNinjaPlanPiece(i); });
    pool.RunTasksAndWait(std::move(prepare));
    bool checked = false;
    std::vector<Task> plan;
    plan.push_back([&] {
      checked = writer->CheckNinjaPlan(err);
      if (checked) writer->FinishNinjaPlan();
    });
    pool.RunTasksAndWait(std::move(plan));
    return checked;
  };
  for (int round = 0; round < 3; ++round) {
    std::ostringstream unused;
    std::unique_ptr<NinjaBuildWriter> writer = MakeWriter(unused, unused);
    Err err;
    ASSERT_TRUE(plan_on_workers(writer.get(), &err)) << err.message();
    std::string joined;
    for (size_t i = 0; i < writer->ninja_piece_count(); ++i)
      writer->AppendNinjaPiece(i, &joined);
    EXPECT_EQ(serial_ninja.str(), joined);
  }

  // Targets at the end in label order repeat outputs of targets near the
  // start, pieces apart; the repeat met first in that order is reported.
  Add("//a/a/", "act1", OutputType::Action, false, "//out/Debug/clash1.out");
  Add("//a/a/", "act2", OutputType::Action, false, "//out/Debug/clash2.out");
  Add("//zz1/", "act", OutputType::Action, false, "//out/Debug/clash2.out");
  Add("//zz2/", "act", OutputType::Action, false, "//out/Debug/clash1.out");
  for (size_t i = targets_.size() - 4; i < targets_.size(); ++i) {
    all_.push_back(targets_[i].get());
    defaults_.push_back(targets_[i].get());
  }
  auto by_label = [](const Target* a, const Target* b) {
    return a->label() < b->label();
  };
  std::sort(all_.begin(), all_.end(), by_label);
  std::sort(defaults_.begin(), defaults_.end(), by_label);
  Err serial_err;
  std::ostringstream unused;
  ASSERT_FALSE(MakeWriter(unused, unused)->PlanNinja(&serial_err));
  ASSERT_EQ("Duplicate output file.", serial_err.message());
  EXPECT_NE(std::string::npos, serial_err.help_text().find("\n  clash2.out\n"));
  EXPECT_NE(std::string::npos, serial_err.help_text().find("//zz1:act\n"));
  std::unique_ptr<NinjaBuildWriter> writer = MakeWriter(unused, unused);
  Err err;
  ASSERT_FALSE(plan_on_workers(writer.get(), &err));
  EXPECT_EQ(serial_err.message(), err.message());
  EXPECT_EQ(serial_err.help_text(), err.help_text());
}

// Gen's way: the plans on one thread, then every piece on its own task on
// several workers, joined in index order. Enough targets and files for many
// pieces of each kind, so that neighbouring pieces run at the same time.
TEST_F(NinjaBuildWriterThreadsTest, PiecesOnManyWorkersMatchOneThread) {
  for (int i = 0; i < 700; ++i) {
    dependency_files_.push_back(setup_.build_settings()->root_path() +
                                "/extra" + std::to_string(i) + "/BUILD.qb");
  }
  std::ostringstream serial_ninja;
  std::ostringstream serial_depfile;
  ASSERT_NO_FATAL_FAILURE(RunOnOneThread(serial_ninja, serial_depfile));
  Err err;

  WorkerPool pool(4);
  for (int round = 0; round < 5; ++round) {
    std::ostringstream unused;
    std::unique_ptr<NinjaBuildWriter> writer = MakeWriter(unused, unused);
    ASSERT_TRUE(writer->PlanNinja(&err)) << err.message();
    writer->PlanDepfile();
    ASSERT_GT(writer->ninja_piece_count(), 4u);
    ASSERT_GT(writer->depfile_piece_count(), 2u);

    std::vector<std::string> ninja(writer->ninja_piece_count());
    std::vector<std::string> depfile(writer->depfile_piece_count());
    std::vector<Task> tasks;
    auto add = [&tasks, &writer](std::vector<std::string>* pieces,
                                 bool is_ninja) {
      for (size_t i = 0; i < pieces->size(); ++i) {
        tasks.push_back([&writer, pieces, is_ninja, i] {
          std::ostringstream out;
          if (is_ninja)
            writer->WriteNinjaPiece(i, out);
          else
            writer->WriteDepfilePiece(i, out);
          (*pieces)[i] = std::move(out).str();
        });
      }
    };
    add(&ninja, true);
    add(&depfile, false);
    pool.RunTasksAndWait(std::move(tasks));

    std::string joined_ninja;
    for (const std::string& piece : ninja) joined_ninja += piece;
    std::string joined_depfile;
    for (const std::string& piece : depfile) joined_depfile += piece;
    EXPECT_EQ(serial_ninja.str(), joined_ninja);
    EXPECT_EQ(serial_depfile.str(), joined_depfile);
  }
  EXPECT_NE(std::string::npos, serial_ninja.str().find("\nbuild all: phony"));
  EXPECT_NE(std::string::npos, serial_depfile.str().find("extra699/BUILD.qb"));
}

}  // namespace
