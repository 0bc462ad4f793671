/*
 * Renders a value as text in the form that a conversion string selects. WriteValueWithConversion()
 * settles the conversion name first, then branches on it and on the value's type, so a mismatch is
 * reported before the first byte goes out. For JSON, WriteListAsJson() and WriteScopeAsJson()
 * write brackets and separators and pass each entry to WriteJsonElement(), which calls back into
 * them one level deeper for nested containers. Text goes straight to the stream, with no buffer in
 * between.
 */
#include "lang/output_conversion.h"

#include <ostream>
#include <string>
#include <string_view>

#include "lang/err.h"
#include "lang/scope.h"
#include "lang/value.h"

namespace {

// Writes `text` as a JSON string. Only what JSON forbids inside a string is
// escaped (quotes, backslashes, control characters); other bytes, UTF-8
// included, pass unchanged.
void WriteJsonString(std::string_view text, std::ostream& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out << '"';
  for (char c : text) {
    switch (c) {
      case '"':
        out << "\\\"";
        break;
      case '\\':
        out << "\\\\";
        break;
      case '\b':
        out << "\\b";
        break;
      case '\f':
        out << "\\f";
        break;
      case '\n':
        out << "\\n";
        break;
      case '\r':
        out << "\\r";
        break;
      case '\t':
        out << "\\t";
        break;
      default:
        // The cast matters where char is signed: a UTF-8 byte such as 0xc3 would be negative
        // there, compare below 0x20 and be escaped.
        if (static_cast<unsigned char>(c) < 0x20) {
          out << "\\u00" << kHex[(c >> 4) & 0xf] << kHex[c & 0xf];
        } else {
          out << c;
        }
    }
  }
  out << '"';
}

void WriteIndent(std::ostream& out, int depth) {
  for (int i = 0; i < depth; i++) out << "  ";
}

// An entry of a JSON list or scope.
void WriteJsonElement(const Value& value, std::ostream& out, int depth) {
  switch (value.type()) {
    case ValueType::kList:
      // `depth` is the level of this entry. The nested container puts its own entries one level
      // further in and its closing bracket at `depth`, in line with this entry.
      WriteListAsJson(value, out, depth + 1);
      break;
    case ValueType::kScope:
      WriteScopeAsJson(value, out, depth + 1);
      break;
    case ValueType::kString:
      WriteJsonString(value.string_value(), out);
      break;
    default:
      // Unquoted, so the integer 1 inside a container stays a JSON number, while a top-level
      // integer is quoted.
      out << value.ToText(true);
  }
}

void WriteListLines(const Value& list, std::ostream& out) {
  for (const Value& element : list.list_value())
    out << element.ToText(false) << '\n';
}

// Adds the quotes and escapes nothing: a"b comes out as "a"b".
void WriteQuoted(const std::string& text, std::ostream& out) {
  out << '"' << text << '"';
}

}  // namespace

void WriteScopeAsJson(const Value& scope, std::ostream& out, int depth) {
  out << "{\n";
  // A scope value without a scope is rendered like an empty one.
  if (scope.scope_value()) {
    bool first = true;
    for (const auto& [name, value] : scope.scope_value()->GetOwnValues()) {
      // The comma goes before every entry but the first, since JSON allows none after the last.
      if (!first) out << ",\n";
      first = false;
      WriteIndent(out, depth);
      WriteJsonString(name, out);
      out << ": ";
      WriteJsonElement(value, out, depth);
    }
  }
  out << '\n';
  WriteIndent(out, depth - 1);
  out << '}';
}

void WriteListAsJson(const Value& list, std::ostream& out, int depth) {
  out << "[\n";
  bool first = true;
  for (const Value& element : list.list_value()) {
    if (!first) out << ",\n";
    first = false;
    WriteIndent(out, depth);
    WriteJsonElement(element, out, depth);
  }
  out << '\n';
  WriteIndent(out, depth - 1);
  out << ']';
}

void WriteValueWithConversion(const Value& value, std::ostream& out,
                              const Value& output_conversion, Err* err) {
  std::string conversion;
  if (output_conversion.type() != ValueType::kNone) {
    if (!output_conversion.CheckType(ValueType::kString, err)) return;
    conversion = output_conversion.string_value();
  }
  const ValueType type = value.type();

  if (conversion.empty()) {
    if (type == ValueType::kList)
      WriteListLines(value, out);
    else
      out << value.ToText(false);
  } else if (conversion == "list lines") {
    if (type != ValueType::kList) {
      *err = Err(output_conversion.origin(), "Not a valid list.");
      return;
    }
    WriteListLines(value, out);
  } else if (conversion == "string") {
    // A none value writes nothing under "string" and "value", while "json" writes its text in
    // quotes.
    if (type == ValueType::kString)
      out << value.string_value();
    else if (type != ValueType::kNone)
      WriteQuoted(value.ToText(false), out);
  } else if (conversion == "value") {
    if (type == ValueType::kString)
      WriteQuoted(value.string_value(), out);
    else if (type != ValueType::kNone)
      out << value.ToText(false);
  } else if (conversion == "json") {
    // Starting at depth 1 indents the entries by two blanks and leaves the closing bracket at the
    // margin.
    if (type == ValueType::kList)
      WriteListAsJson(value, out, 1);
    else if (type == ValueType::kScope)
      WriteScopeAsJson(value, out, 1);
    else if (type == ValueType::kString)
      WriteJsonString(value.string_value(), out);
    else
      WriteQuoted(value.ToText(false), out);
  } else if (conversion == "scope") {
    if (type != ValueType::kScope) {
      *err = Err(output_conversion.origin(), "Not a valid scope.");
      return;
    }
    if (const Scope* scope = value.scope_value()) {
      for (const auto& [name, element] : scope->GetOwnValues())
        out << "  " << name << " = " << element.ToText(true) << '\n';
    }
  } else {
    *err = Err(output_conversion.origin(), "Not a valid output_conversion.",
               "Run qb help output_conversion to see your options.");
  }
}
