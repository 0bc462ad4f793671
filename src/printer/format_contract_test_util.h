#ifndef PRINTER_FORMAT_CONTRACT_TEST_UTIL_H_
#define PRINTER_FORMAT_CONTRACT_TEST_UTIL_H_

#include <string>
#include <string_view>

// Checks what formatting promises for one build-file text that parses:
// - the formatted text parses too;
// - it parses to the same tree, comments aside (where a comment stands may
//   change, but no comment word is lost or added) and with the formatter's
//   sorting applied to both trees;
// - formatting the formatted text again gives the same bytes.
// Returns true when all of these hold, and also when the input does not
// parse (there is nothing to check then). Otherwise returns false and, when
// `why` is not null, sets it to a readable account of the first failure.
// Prints nothing, so it may run on any number of generated inputs.
bool CheckFormatContract(std::string_view input, std::string* why);

#endif  // PRINTER_FORMAT_CONTRACT_TEST_UTIL_H_
