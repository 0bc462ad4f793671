#ifndef APP_FIREWORKS_H_
#define APP_FIREWORKS_H_

// Prints the closing bang.
void Fireworks();

#endif  // APP_FIREWORKS_H_
