#ifndef LANG_EVALUATION_TEST_UTIL_H_
#define LANG_EVALUATION_TEST_UTIL_H_

// Support for unit tests of evaluation: runs build-language text in a scope
// and renders values and errors as text, so that tests can be tables of
// source text and expected output. Included by tests only.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lang/err.h"
#include "lang/function_dispatch.h"
#include "lang/input_file.h"
#include "lang/parse_tree.h"
#include "lang/parser.h"
#include "lang/scope.h"
#include "lang/token.h"
#include "lang/tokenizer.h"
#include "lang/value.h"

// The error as printed, without decoration: the message, the source line
// and its marker line, the help text, then each sub-error after "See: ".
inline std::string DescribeError(const Err& err) {
  std::string out = err.message() + "\n";
  const Location& location = err.location();
  if (location.file()) {
    std::string_view contents = location.file()->contents();
    size_t begin = 0;
    for (int line = 1; line < location.line_number(); ++line)
      begin = contents.find('\n', begin) + 1;
    size_t end = contents.find('\n', begin);
    if (end == std::string_view::npos) end = contents.size();
    std::string_view line = contents.substr(begin, end - begin);
    out += std::string(line) + "\n";
    out += MakeHighlightLine(location, err.ranges(), line);
  }
  if (!err.help_text().empty()) out += err.help_text() + "\n";
  for (const Err& sub_err : err.sub_errs())
    out += "See: " + DescribeError(sub_err);
  return out;
}

// A stand-in for the built-in functions. It knows "nothing()", which returns
// none, and "seven()", which returns 7; every other name is unknown. It
// records the calls it sees, and fails the declare_args() guard for reads of
// the identifier named in `guarded_name`.
class TestFunctions : public FunctionDispatcher {
 public:
  Value RunFunction(Scope* scope, const FunctionNode* function,
                    const ListNode* args, const BlockNode* block,
                    Err* err) override {
    last_scope = scope;
    last_function = function;
    last_args = args;
    last_block = block;
    std::string_view name = function->function().value();
    if (name == "nothing") return Value();
    if (name == "seven") return Value(function, int64_t{7});
    *err = Err(function->function(), "Unknown function.");
    return Value();
  }

  bool EnsureNotReadingFromSameDeclareArgs(const ParseNode* reader,
                                           const Scope* current_scope,
                                           const Scope* found_scope,
                                           Err* err) override {
    ++guard_calls;
    guard_current_scope = current_scope;
    guard_found_scope = found_scope;
    const IdentifierNode* identifier = reader->AsIdentifier();
    if (!guarded_name.empty() && identifier &&
        identifier->token().value() == guarded_name) {
      *err = Err(reader, "Guarded read.");
      return false;
    }
    return true;
  }

  Scope* last_scope = nullptr;
  const FunctionNode* last_function = nullptr;
  const ListNode* last_args = nullptr;
  const BlockNode* last_block = nullptr;

  std::string guarded_name;
  int guard_calls = 0;
  const Scope* guard_current_scope = nullptr;
  const Scope* guard_found_scope = nullptr;
};

// Owns the inputs and trees of the text it runs (values point into them)
// and a top scope; installs TestFunctions while it lives.
class EvaluationTest : public testing::Test {
 protected:
  EvaluationTest()
      : scope_(static_cast<const Settings*>(nullptr)),
        previous_(SetFunctionDispatcher(&functions_)) {}
  ~EvaluationTest() override { SetFunctionDispatcher(previous_); }

  Scope* scope() { return &scope_; }
  TestFunctions& functions() { return functions_; }

  // Runs `source` as a whole file in `scope` (the top scope by default).
  // Returns "" on success, else the error as DescribeError() renders it.
  std::string Run(std::string_view source, Scope* scope = nullptr) {
    const BlockNode* file = ParseFileText(source);
    if (!file) return "<parse error>";
    Err err;
    file->Evaluate(scope ? scope : &scope_, &err);
    return err.has_error() ? Describe(err) : std::string();
  }

  // Evaluates `source` as one expression in the top scope. Returns the
  // value's text form (strings quoted unless `quote` is false), or the error
  // as DescribeError() renders it.
  std::string Eval(std::string_view source, bool quote = true) {
    const ParseNode* node = ParseExpressionText(source);
    if (!node) return "<parse error>";
    Err err;
    Value value = node->Evaluate(&scope_, &err);
    if (err.has_error()) return Describe(err);
    return value.ToText(quote);
  }

  // The text form of a variable of `scope` (the top scope by default), or
  // "<undefined>".
  std::string ValueOf(std::string_view name, Scope* scope = nullptr) {
    const Value* value =
        (scope ? scope : &scope_)->LookupValue(name, false, nullptr);
    return value ? value->ToText(true) : "<undefined>";
  }

  // The tokens of `source`, kept alive by the fixture.
  std::vector<Token> Tokenize(std::string_view source) {
    inputs_.push_back(std::make_unique<InputFile>("//test/BUILD.qb"));
    inputs_.back()->SetContents(std::string(source));
    Err err;
    std::vector<Token> tokens =
        Tokenizer::ReadTokens(inputs_.back().get(), &err);
    EXPECT_FALSE(err.has_error()) << source << "\n" << Describe(err);
    return tokens;
  }

  const BlockNode* ParseFileText(std::string_view source) {
    Err err;
    std::unique_ptr<BlockNode> file = Parser::ParseFile(Tokenize(source), &err);
    EXPECT_FALSE(err.has_error()) << source << "\n" << Describe(err);
    if (!file) return nullptr;
    trees_.push_back(std::move(file));
    return trees_.back()->AsBlock();
  }

  const ParseNode* ParseExpressionText(std::string_view source) {
    Err err;
    std::unique_ptr<ParseNode> node =
        Parser::ParseSingleExpression(Tokenize(source), &err);
    EXPECT_FALSE(err.has_error()) << source << "\n" << Describe(err);
    if (!node) return nullptr;
    trees_.push_back(std::move(node));
    return trees_.back().get();
  }

  static std::string Describe(const Err& err) { return DescribeError(err); }

  // Keeps a hand-built tree alive for the rest of the test.
  template <typename Node>
  const Node* Keep(std::unique_ptr<Node> node) {
    const Node* result = node.get();
    trees_.push_back(std::move(node));
    return result;
  }

 private:
  std::vector<std::unique_ptr<InputFile>> inputs_;
  std::vector<std::unique_ptr<ParseNode>> trees_;
  TestFunctions functions_;
  Scope scope_;
  FunctionDispatcher* previous_;
};

#endif  // LANG_EVALUATION_TEST_UTIL_H_
