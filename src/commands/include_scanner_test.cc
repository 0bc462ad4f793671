#include "commands/include_scanner.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

// Every include the scanner reports for `text`, as "<line>:<begin>-<end>
// [sys] path".
std::vector<std::string> Scan(const std::string& text) {
  std::vector<std::string> found;
  IncludeScanner scanner(text);
  FoundInclude include;
  while (scanner.GetNextInclude(&include)) {
    found.push_back(std::to_string(include.line) + ":" +
                    std::to_string(include.begin_column) + "-" +
                    std::to_string(include.end_column) +
                    (include.is_system ? " sys " : " ") +
                    std::string(include.path));
  }
  // Once done it stays done.
  EXPECT_FALSE(scanner.GetNextInclude(&include));
  return found;
}

std::string CodeLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "int x" + std::to_string(i) + ";\n";
  return text;
}

TEST(IncludeScannerTest, Forms) {
  struct Case {
    const char* text;
    std::vector<std::string> found;
  } cases[] = {
      {"", {}},
      {"#include \"a.h\"\n", {"1:11-14 a.h"}},
      {"#include <vector>\n", {"1:11-17 sys vector"}},
      {"#import \"b.h\"", {"1:10-13 b.h"}},
      {"  #  include\t\"c/d.h\"  // trailing\n", {"1:15-20 c/d.h"}},
      {"#include<e.h>\n", {"1:10-13 sys e.h"}},
      {"#include \"\"\n", {"1:11-11 "}},
      // No closing character, another directive, a "#" in a comment.
      {"#include \"open\n#define A 1\n// #include \"x.h\"\n", {}},
      {"#includes \"x.h\"\n#include_next <y.h>\n", {}},
      // Lines keep a carriage return.
      {"#include \"a.h\"\r\n#include \"b.h\"\r\n", {"1:11-14 a.h", "2:11-14 b.h"}},
      // Inside conditions like anywhere else.
      {"#if defined(X)\n#include \"x.h\"\n#else\n#include <y.h>\n#endif\n",
       {"2:11-14 x.h", "4:11-14 sys y.h"}},
      // A marked line is neither reported nor counted.
      {"#include \"a.h\"  // noqbcheck\n#include \"b.h\"\n", {"2:11-14 b.h"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.found, Scan(c.text));
  }
}

TEST(IncludeScannerTest, StopsAfterTenCodeLinesWithoutInclude) {
  struct Case {
    std::string text;
    std::vector<std::string> found;
  } cases[] = {
      {CodeLines(10) + "#include \"a.h\"\n", {"11:11-14 a.h"}},
      {CodeLines(11) + "#include \"a.h\"\n", {}},
      // The count starts again after each include.
      {CodeLines(10) + "#include \"a.h\"\n" + CodeLines(10) +
           "#include \"b.h\"\n",
       {"11:11-14 a.h", "22:11-14 b.h"}},
      // Comments, blank lines and directives in the first column are no
      // code; indented ones are.
      {"// c\n/* c\n * c\n */\n\n \t \n#define X\n" + CodeLines(10) +
           "#include \"a.h\"\n",
       {"18:11-14 a.h"}},
      {CodeLines(10) + "  #define X\n#include \"a.h\"\n", {}},
      {CodeLines(10) + "  // indented comment\n#include \"a.h\"\n", {}},
      // Marked lines do not count, even as code.
      {CodeLines(10) + "int y;  // noqbcheck\n#include \"a.h\"\n",
       {"12:11-14 a.h"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.found, Scan(c.text));
  }
}

}  // namespace
