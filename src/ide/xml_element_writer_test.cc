/*
 * Compares the writer's exact output and the two escaping functions against tables of cases. Each
 * layout case is a lambda given a fresh string stream; the elements it makes are destroyed before
 * it returns, so the closing tags are already in the stream when the texts are compared.
 */
#include "ide/xml_element_writer.h"

#include <functional>
#include <sstream>
#include <string>

#include "gtest/gtest.h"

namespace {

TEST(XmlElementWriterTest, Layout) {
  struct Case {
    const char* name;
    std::function<void(std::ostream&)> write;
    const char* expected;
  };
  const Case cases[] = {
      {"empty element",
       [](std::ostream& out) {
         XmlElementWriter e(out, "e", XmlAttributes("name", "a"), 4);
       },
       "    <e name=\"a\" />\n"},
      {"attributes in order",
       [](std::ostream& out) {
         // Add() returns a reference to the temporary list, which lives until the constructor has
         // finished reading it.
         XmlElementWriter e(out, "e",
                            XmlAttributes("z", "1").Add("a", "2").Add("m", ""));
       },
       "<e z=\"1\" a=\"2\" m=\"\" />\n"},
      {"empty text is not an empty element",
       [](std::ostream& out) {
         XmlElementWriter e(out, "value", XmlAttributes());
         // Even empty text finishes the opening tag, so the destructor writes a closing tag
         // instead of " />".
         e.Text("");
       },
       "<value></value>\n"},
      {"text stays on the line",
       [](std::ostream& out) {
         XmlElementWriter e(out, "name", XmlAttributes(), 2);
         e.Text("KEY");
       },
       "  <name>KEY</name>\n"},
      {"children on lines of their own",
       [](std::ostream& out) {
         XmlElementWriter section(out, "section", XmlAttributes("name", "x"),
                                  2);
         // The returned child is a temporary that dies at the semicolon, so it is closed before
         // its sibling begins.
         section.SubElement("language", XmlAttributes("name", "y"));
         section.SubElement("name")->Text("KEY");
       },
       "  <section name=\"x\">\n"
       "    <language name=\"y\" />\n"
       "    <name>KEY</name>\n"
       "  </section>\n"},
      {"nesting",
       [](std::ostream& out) {
         XmlElementWriter root(out, "root", XmlAttributes());
         {
           // Locals go in reverse order, so b closes before a. Without the inner block, d would be
           // written while both were still open.
           std::unique_ptr<XmlElementWriter> a = root.SubElement("a");
           std::unique_ptr<XmlElementWriter> b = a->SubElement("b");
           b->SubElement("c")->Text("t");
         }
         root.SubElement("d");
       },
       "<root>\n"
       "  <a>\n"
       "    <b>\n"
       "      <c>t</c>\n"
       "    </b>\n"
       "  </a>\n"
       "  <d />\n"
       "</root>\n"},
      {"content started on a new line",
       [](std::ostream& out) {
         XmlElementWriter e(out, "e", XmlAttributes());
         e.StartContent(true) << "raw\n";
         // The tag is already finished, so this writes nothing; the break after "raw" comes from
         // the caller's own text.
         e.StartContent(true);
       },
       "<e>\nraw\n</e>\n"},
      {"one-line content stays one line",
       [](std::ostream& out) {
         XmlElementWriter e(out, "e", XmlAttributes(), 2);
         e.StartContent(false) << "x";
         // Too late for a new line: the first call chose one line, so y follows x directly.
         e.StartContent(true) << "y";
       },
       "  <e>xy</e>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    c.write(out);
    EXPECT_EQ(c.expected, out.str());
  }
}

// Two stray bytes give two replacement characters because each is retried alone, while U+FFFF is
// well-formed UTF-8 that XML cannot hold, so its three bytes give one.
TEST(XmlElementWriterTest, EscapeXmlText) {
  const struct {
    // A std::string can carry the zero byte of the "nul" case, whose explicit length of 5 keeps
    // the "x" after it.
    std::string input;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"a<b&c>", "a&lt;b&amp;c&gt;"},
      {"&amp;", "&amp;amp;"},
      {"\"quoted\" 'too'", "\"quoted\" 'too'"},
      {"tab\tand\nnewline", "tab\tand\nnewline"},
      {"cr\rhere", "cr&#13;here"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {std::string("nul\0x", 5), "nul\xEF\xBF\xBDx"},
      {"bell\x07", "bell\xEF\xBF\xBD"},
      {"bad\xFF\xFEutf8", "bad\xEF\xBF\xBD\xEF\xBF\xBDutf8"},
      {"cut\xC3", "cut\xEF\xBF\xBD"},
      {"\xC3<", "\xEF\xBF\xBD&lt;"},
      {"no\xEF\xBF\xBF", "no\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(c.expected, EscapeXmlText(c.input));
  }
}

// The "crlf" case needs both stages: EscapeXmlText() writes "&#13;" and the later replacement
// "&#10;".
TEST(XmlElementWriterTest, EscapeXmlAttributeValue) {
  // Every character a reader would not give back unchanged from between
  // double quotes is written as a reference.
  const struct {
    std::string input;
    std::string expected;
  } cases[] = {
      {"plain", "plain"},
      {"x\ny", "x&#10;y"},
      {"tab\there", "tab&#9;here"},
      {"crlf\r\n", "crlf&#13;&#10;"},
      {"say \"a&b\" <c>", "say &quot;a&amp;b&quot; &lt;c&gt;"},
      {"it's", "it's"},
      {"bad\xFF", "bad\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(c.expected, EscapeXmlAttributeValue(c.input));
  }
}

}  // namespace
