#pragma once
// The terminal given back on the ways out that pass its destructor by: exit() and an exception
// nothing catches (std::terminate). One terminal at a time is active, so one restore is held.
namespace vtr::platform {

// From now on `restore` runs at exit() and, on std::terminate, before the handler that was
// there before (and then abort). It must be safe to call with nothing to give back and must
// not throw out of itself at exit.
void RestoreOnExit(void (*restore)());
// The terminate handler as it was before RestoreOnExit; nothing runs at exit any more.
void EndRestoreOnExit();

}  // namespace vtr::platform
