#pragma once

#include <functional>
#include <stdexcept>

namespace signing {

// A signature that could not be made, or a token that could not be reached,
// with the message for the user.
class ESigning : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A level that could not be reached (its time stamp, its validation data):
// the signature can still be kept at the level below, when the user says
// so.
class ELevelNotReached : public ESigning {
  public:
    using ESigning::ESigning;
};
class ETimeStamp : public ELevelNotReached {
  public:
    using ELevelNotReached::ELevelNotReached;
};
class EValidationData : public ELevelNotReached {
  public:
    using ELevelNotReached::ELevelNotReached;
};

// A wait for a service on the network given up because the user said so
// ("Cancelar"): what was being made is dropped, nothing written.
class ECancelled : public ESigning {
  public:
    using ESigning::ESigning;
};

// What a task that waits for the network asks now and then: true once the
// user has asked it to stop. An empty one never stops it.
using Stop = std::function<bool()>;

}  // namespace signing
