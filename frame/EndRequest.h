#pragma once

// The program asked to end from outside (SIGTERM: a logout, the system
// shutting down). It ends at once, as it always has, save while something
// that must not be cut between two of its steps runs (a numbered run between
// its reservation and its record): the request is then noted, that work
// asks endRequested() between its steps and stops at the next one, and the
// program ends, as asked, once the work is over.
namespace frame {

// While one lives, SIGTERM is noted instead of ending the program; when the
// last one ends with SIGTERM noted, the program ends as the signal ends it.
class EndDeferred {
  public:
    EndDeferred();
    ~EndDeferred();
    EndDeferred(const EndDeferred&) = delete;
    EndDeferred& operator=(const EndDeferred&) = delete;
};

// Whether SIGTERM came while ending was deferred.
bool endRequested();

}  // namespace frame
