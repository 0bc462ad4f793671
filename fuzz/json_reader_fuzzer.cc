// Reads arbitrary bytes as JSON. What the reader accepts must survive a
// round trip: written out and read again, it writes the same text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "base/json/json_parser.h"
#include "base/json/json_writer.h"
#include "base/values.h"

namespace {

// The abort is what turns a broken rule into a finding. The detail is printed by length, because a
// string_view need not end in a NUL.
[[noreturn]] void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "json_reader_fuzzer: %s\n%.*s\n", what,
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  JsonParseError code = JsonParseError::kNoError;
  std::string message;
  std::unique_ptr<GenericValue> value =
      JsonReader::Read(input, &code, &message);
  if (!value) {
    // Refusing the input is fine, but a refusal must carry both an error code and a message;
    // either one missing is a finding.
    if (code == JsonParseError::kNoError || message.empty())
      Fail("a refused document without an error", input);
    return 0;
  }

  // Compact and pretty output are separate layouts, so each gets its own round trip from the same
  // value.
  for (bool pretty : {false, true}) {
    JsonWriter::Options options;
    options.pretty_print = pretty;
    std::string written;
    if (!JsonWriter::Write(*value, options, &written))
      Fail("a value read could not be written", input);
    std::unique_ptr<GenericValue> again = JsonReader::Read(written, &code,
                                                           &message);
    if (!again) Fail("written text does not read back", written + "\n" + message);
    std::string rewritten;
    JsonWriter::Write(*again, options, &rewritten);
    // The comparison is between two written texts, not with the input, whose spacing may differ
    // from the writer's.
    if (rewritten != written)
      Fail("the round trip changed the text", written + "\n" + rewritten);
  }
  return 0;
}
