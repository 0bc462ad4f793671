#ifndef BASE_ENV_VARS_H_
#define BASE_ENV_VARS_H_

#include <string>
#include <string_view>

// Reads and changes the variables of the process environment. Holds no data;
// create one where it is needed.
class EnvVars {
 public:
  EnvVars() = default;
  virtual ~EnvVars();

  // Whether the variable, or else its twin spelled in the other letter case,
  // is set; its value goes to |value| (optional) when it is.
  virtual bool Get(std::string_view name, std::string* value) const;

  // Get without the value.
  virtual bool Has(std::string_view name) const;

  // Sets the variable, replacing any value it had. False on failure.
  virtual bool Set(std::string_view name, std::string_view value);

  // Removes the variable. False on failure.
  virtual bool Unset(std::string_view name);
};

#endif  // BASE_ENV_VARS_H_
