/*
 * Computes a token's range on a single line, since no token from the tokenizer contains a newline.
 */
#include "lang/token.h"

LocationRange Token::range() const {
  int length = static_cast<int>(size_);
  return LocationRange(
      location_,
      Location(location_.file(), location_.line_number(),
               location_.column_number() + length, location_.byte() + length));
}
