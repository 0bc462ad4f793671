#ifndef IDE_XML_ELEMENT_WRITER_H_
#define IDE_XML_ELEMENT_WRITER_H_

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The attributes of one element, written in the order they were added. The
// texts are not copied: they must outlive the element's constructor.
class XmlAttributes {
 public:
  XmlAttributes() = default;
  XmlAttributes(std::string_view key, std::string_view value) {
    Add(key, value);
  }

  // Appends one pair; returns this list so that calls can be chained.
  XmlAttributes& Add(std::string_view key, std::string_view value);

  const std::vector<std::pair<std::string_view, std::string_view>>& pairs()
      const {
    return pairs_;
  }

 private:
  std::vector<std::pair<std::string_view, std::string_view>> pairs_;
};

// Writes one XML element to a stream while the caller's code runs: the
// opening tag when it is made, the closing tag when it goes. Children are
// further writers that live inside their parent's lifetime. Nothing is
// escaped here: text goes through EscapeXmlText() first, and attribute
// values through EscapeXmlAttributeValue().
class XmlElementWriter {
 public:
  // Writes `indent` blanks, "<tag" and each attribute; the tag stays open.
  XmlElementWriter(std::ostream& out, std::string tag,
                   const XmlAttributes& attributes, int32_t indent = 0);
  // Closes the element: " />" when nothing was put into it, the closing tag
  // on the same line after text, on a line of its own after children.
  ~XmlElementWriter();

  XmlElementWriter(const XmlElementWriter&) = delete;
  XmlElementWriter& operator=(const XmlElementWriter&) = delete;

  // Finishes the opening tag, the first time only, with a line break after
  // it when `start_new_line`; returns the stream for the content.
  std::ostream& StartContent(bool start_new_line);

  // A child element, two blanks further in, on a line of its own.
  std::unique_ptr<XmlElementWriter> SubElement(
      std::string tag, const XmlAttributes& attributes = XmlAttributes());

  // Writes `text` as it is on the element's line.
  void Text(std::string_view text);

 private:
  std::ostream& out_;
  std::string tag_;
  int32_t indent_;
  bool opening_tag_finished_ = false;
  bool one_line_ = true;
};

// `text` made safe as element content: "&", "<" and ">" become entities, a
// carriage return a character reference, and bytes that no XML document can
// hold (ill-formed UTF-8, control characters) U+FFFD. Quotes stay, so the
// result suits element content but not attribute values.
std::string EscapeXmlText(std::string_view text);

// `text` made safe as an attribute value between double quotes: as
// EscapeXmlText(), and the double quote becomes "&quot;"; tab and line feed
// become character references too, since a reader turns raw ones inside an
// attribute into blanks.
std::string EscapeXmlAttributeValue(std::string_view text);

#endif  // IDE_XML_ELEMENT_WRITER_H_
