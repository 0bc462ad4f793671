/*
 * Turns a GenericValue tree into JSON text by recursion. WriteValue picks the form by type, and
 * WriteDict and WriteList call it again for their contents, all appending to the one output
 * string. A value that cannot be written makes the result false on the way up but stops nothing,
 * so the rest is still appended.
 */
#include "base/json/json_writer.h"

#include "base/json/string_escape.h"

namespace {

constexpr int kIndentBlanks = 3;

}  // namespace

// static
bool JsonWriter::Write(const GenericValue& root, Options options,
                       std::string* out) {
  out->clear();
  out->reserve(1024);
  JsonWriter writer(options, out);
  bool result = writer.WriteValue(root, 0);
  // Added here and not in WriteValue, so nested values and direct callers of WriteValue get no
  // newline.
  if (options.pretty_print) out->push_back('\n');
  return result;
}

JsonWriter::JsonWriter(Options options, std::string* out)
    : options_(options), out_(out) {}

bool JsonWriter::WriteValue(const GenericValue& value, int depth) {
  switch (value.type()) {
    case GenericValueType::kNone:
      out_->append("null");
      return true;
    case GenericValueType::kBoolean:
      out_->append(value.GetBool() ? "true" : "false");
      return true;
    case GenericValueType::kInteger:
      out_->append(std::to_string(value.GetInt()));
      return true;
    case GenericValueType::kString:
      AppendJsonEscaped(value.GetString(), true, out_);
      return true;
    case GenericValueType::kBinary:
      // Nothing is appended either way. With the option set, this is reached only for a value
      // passed in directly, since the containers skip binary ones first.
      return options_.omit_binary_values;
    case GenericValueType::kDictionary:
      return WriteDict(value.GetDict(), depth);
    case GenericValueType::kList:
      return WriteList(value.GetList(), depth);
  }
  return false;
}

bool JsonWriter::WriteDict(const GenericValue::DictStorage& dict, int depth) {
  bool result = true;
  out_->push_back('{');
  if (options_.pretty_print) out_->push_back('\n');
  bool first = true;
  for (const auto& [key, value] : dict) {
    // Skipped before the separator is written, so a left-out entry leaves no comma.
    if (Skips(*value)) continue;
    if (!first) {
      out_->push_back(',');
      if (options_.pretty_print) out_->push_back('\n');
    }
    first = false;
    if (options_.pretty_print) Indent(depth + 1);
    AppendJsonEscaped(key, true, out_);
    out_->push_back(':');
    if (options_.pretty_print) out_->push_back(' ');
    if (!WriteValue(*value, depth + 1)) result = false;
  }
  // Runs for an empty dictionary too, which therefore spans two line breaks.
  if (options_.pretty_print) {
    out_->push_back('\n');
    Indent(depth);
  }
  out_->push_back('}');
  return result;
}

bool JsonWriter::WriteList(const GenericValue::ListStorage& list, int depth) {
  bool result = true;
  out_->push_back('[');
  if (options_.pretty_print) out_->push_back(' ');
  bool first = true;
  for (const GenericValue& element : list) {
    if (Skips(element)) continue;
    if (!first) {
      out_->push_back(',');
      if (options_.pretty_print) out_->push_back(' ');
    }
    first = false;
    // Elements stay at the list's own depth.
    if (!WriteValue(element, depth)) result = false;
  }
  if (options_.pretty_print) out_->push_back(' ');
  out_->push_back(']');
  return result;
}

bool JsonWriter::Skips(const GenericValue& value) const {
  return options_.omit_binary_values &&
         value.type() == GenericValueType::kBinary;
}

void JsonWriter::Indent(int depth) {
  // Depth 2 gives six blanks. A negative depth would become a huge count in the cast.
  out_->append(static_cast<size_t>(depth) * kIndentBlanks, ' ');
}
