#pragma once
// For tests only: a function called at the start of every core::PostingLock::take(),
// before the lock is tried and before any posting is open, as though another workstation
// had held the lock, written and given it back just before this one tries it. None is set
// in the program, where a take costs one test of a null pointer.
namespace core {

using TakeHook = void (*)();
// Sets the hook; nullptr stops it.
void setTakeHook(TakeHook hook);

}  // namespace core
