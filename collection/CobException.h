#pragma once

#include <stdexcept>
#include <string>

// Every failure of the collection engine: the message is Portuguese UTF-8 text
// meant to be shown to the user as it stands.
class ECobException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
