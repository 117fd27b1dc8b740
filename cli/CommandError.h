#pragma once

#include <stdexcept>
#include <string>

// A problem with what the user asked for: reported as one line, exit code 2.
class CommandError : public std::runtime_error
{
public:
    explicit CommandError(const std::string& message) : std::runtime_error(message) {}
};
