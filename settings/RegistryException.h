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

// A book the register refuses to open, close, number or place a minute on
// as asked; its message says why, for the user.
class EBookRefused : public std::runtime_error {
  public:
    explicit EBookRefused(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A company the register refuses to save as asked; its message says why,
// for the user.
class ECompanyRefused : public std::runtime_error {
  public:
    explicit ECompanyRefused(const QString& message) : std::runtime_error(message.toStdString()) {}
};

}  // namespace settings
