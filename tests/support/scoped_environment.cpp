/*
 * Sets or unsets an environment variable for one scope after noting whether it existed and what it
 * held, then puts back exactly that state, absence included, in the destructor.
 */
#include "tests/support/scoped_environment.h"

#include <stdlib.h>

namespace testing_support {
namespace {

void Put(const std::string& name, const char* value) {
  if (value != nullptr)
    setenv(name.c_str(), value, 1);
  else
    unsetenv(name.c_str());
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(std::string name, const char* value) : name_(std::move(name)) {
  if (const char* old = getenv(name_.c_str())) previous_ = old;
  Put(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() {
  Put(name_, previous_ ? previous_->c_str() : nullptr);
}

}  // namespace testing_support
