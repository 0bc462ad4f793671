/*
 * Streams indented XML to an ostream by tying each element's tags to an object's lifetime, and
 * supplies the escaping that callers apply beforehand. Text() and SubElement() both go through
 * StartContent(), which records whether the opening tag is finished and whether the element still
 * fits on one line; the destructor reads both flags to choose the closing form. Parent and child
 * share one stream, so a child must be gone before its parent writes again.
 */
#include "ide/xml_element_writer.h"

#include "base/string_util.h"

XmlAttributes& XmlAttributes::Add(std::string_view key,
                                  std::string_view value) {
  pairs_.emplace_back(key, value);
  return *this;
}

XmlElementWriter::XmlElementWriter(std::ostream& out, std::string tag,
                                   const XmlAttributes& attributes,
                                   int32_t indent)
    : out_(out), tag_(std::move(tag)), indent_(indent) {
  // A negative indent counts as zero; cast to size_t unclamped, it would ask for an enormous
  // string.
  out_ << std::string(static_cast<size_t>(indent_ > 0 ? indent_ : 0), ' ')
       << '<' << tag_;
  for (const auto& [key, value] : attributes.pairs())
    out_ << ' ' << key << "=\"" << value << '"';
}

XmlElementWriter::~XmlElementWriter() {
  if (!opening_tag_finished_) {
    out_ << " />" << std::endl;
    return;
  }
  if (!one_line_)
    out_ << std::string(static_cast<size_t>(indent_ > 0 ? indent_ : 0), ' ');
  out_ << "</" << tag_ << '>' << std::endl;
}

std::ostream& XmlElementWriter::StartContent(bool start_new_line) {
  // The first call settles the layout: after Text(), a later StartContent(true) adds no line
  // break.
  if (opening_tag_finished_) return out_;
  out_ << '>';
  opening_tag_finished_ = true;
  if (start_new_line && one_line_) {
    out_ << std::endl;
    one_line_ = false;
  }
  return out_;
}

std::unique_ptr<XmlElementWriter> XmlElementWriter::SubElement(
    std::string tag, const XmlAttributes& attributes) {
  // The parent's '>' and line break must be out before the child's constructor writes its
  // indentation.
  StartContent(true);
  return std::make_unique<XmlElementWriter>(out_, std::move(tag), attributes,
                                            indent_ + 2);
}

void XmlElementWriter::Text(std::string_view text) {
  StartContent(false);
  out_ << text;
}

namespace {

// Whether XML 1.0 may carry the code point at all, escaped or not.
bool IsXmlCharacter(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";

}  // namespace

std::string EscapeXmlText(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  const int32_t length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length; i++) {
    char c = text[static_cast<size_t>(i)];
    switch (c) {
      case '&':
        result += "&amp;";
        continue;
      case '<':
        result += "&lt;";
        continue;
      case '>':
        result += "&gt;";
        continue;
      case '\r':
        // A raw one would be read back as a line feed.
        result += "&#13;";
        continue;
      default:
        break;
    }
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      if (IsXmlCharacter(byte)) {
        result += c;
      } else {
        result += kReplacementCharacter;
      }
      continue;
    }
    // A byte sequence that is no UTF-8, or a character XML cannot hold,
    // would make the whole document unreadable.
    int32_t start = i;
    uint32_t code_point = 0;
    if (!ReadUtf8CodePoint(text.data(), length, &i, &code_point)) {
      // Resynchronise on the next byte.
      result += kReplacementCharacter;
      // Going back to start lets the loop's i++ retry at the very next byte, so in "\xC3<" the '<'
      // is still seen and escaped.
      i = start;
    } else if (IsXmlCharacter(code_point)) {
      // On success i rests on the sequence's last byte: a three-byte character at 4 leaves i at 6,
      // and 6 - 4 + 1 bytes are copied.
      result.append(text.substr(static_cast<size_t>(start),
                                static_cast<size_t>(i - start + 1)));
    } else {
      result += kReplacementCharacter;
    }
  }
  return result;
}

std::string EscapeXmlAttributeValue(std::string_view text) {
  // Ampersands must be escaped first; done after the replacements below, it would turn "&quot;"
  // into "&amp;quot;".
  std::string escaped = EscapeXmlText(text);
  ReplaceAnyOf(escaped, "\"", "&quot;", &escaped);
  ReplaceAnyOf(escaped, "\t", "&#9;", &escaped);
  ReplaceAnyOf(escaped, "\n", "&#10;", &escaped);
  return escaped;
}
