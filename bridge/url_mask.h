// Log lines must not carry passwords: "http://user:secret@host/" is traced as
// "http://user:***@host/".
#pragma once

#include <string>

namespace quorvex {

// The text with the password of a URL's user information masked; null writes nothing.
std::string MaskUrlPassword(const char* text);

}  // namespace quorvex
