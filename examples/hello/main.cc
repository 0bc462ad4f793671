/*
 * Prints a shouted greeting with the version, then the first line of greeting.txt from the
 * program's own directory.
 */
#include <fstream>
#include <iostream>
#include <string>

#include "greet/greet.h"
#include "names/names.h"
#include "strings/shout.h"
#include "version/version.h"

namespace {

// The directory of the running program, with a trailing slash.
std::string ProgramDir(const char* argv0) {
  std::string path = argv0;
  size_t slash = path.rfind('/');
  // "out/hello" gives "out/"; a bare "hello" gives "./".
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  std::cout << Shout(Greet(DefaultName())) << " (version " HELLO_VERSION
            << ")\n";
  std::ifstream greeting(ProgramDir(argv[0]) + "greeting.txt");
  std::string line;
  // An empty file ends here too, since getline then extracts nothing.
  if (!std::getline(greeting, line)) {
    std::cerr << "greeting.txt is missing\n";
    return 1;
  }
  std::cout << line << "\n";
  return 0;
}
