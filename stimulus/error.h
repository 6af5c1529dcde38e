#pragma once

#include <stdexcept>
#include <string>

namespace yabane {

// Every failure the user can meet is one of these; what() is the system's own message, in UTF-8,
// shown as it stands (the window adds nothing but the closing full stop of its message box).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A field's text is not an integer.
class ConversionError : public Error {
public:
    using Error::Error;
};

} // namespace yabane
