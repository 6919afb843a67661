#pragma once

#include <stdexcept>
#include <string>

#include <QString>

namespace settings {

// A failure of the settings store; its message is the one the user sees.
class ERegistryException : public std::runtime_error {
  public:
    explicit ERegistryException(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

}  // namespace settings
