#pragma once

#include <stdexcept>

#include <QString>

namespace office {

// A failure of the office database: the server out of reach, a login it
// refused, a statement it failed. Its message is the one the user sees.
class EOffice : public std::runtime_error {
  public:
    explicit EOffice(const QString& message) : std::runtime_error(message.toStdString()) {}
};

}  // namespace office
