// Formats arbitrary bytes as a build file and checks what the formatter
// promises for every text that parses: the output parses, to the same tree
// apart from the formatter's sorting and where comments stand, and
// formatting it again gives the same bytes. A broken promise aborts with
// the checker's account of it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "printer/format_contract_test_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string why;
  if (!CheckFormatContract(input, &why)) {
    std::fprintf(stderr, "format_fuzzer: the format contract does not hold: %s\n",
                 why.c_str());
    std::abort();
  }
  return 0;
}
