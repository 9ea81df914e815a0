#pragma once
// Whether the database still works on this run's working date.
namespace receipt {

// True while BazaDat.ini of the database names this run's WorkDate; false when another
// workstation has carried the working date on since this one started, or when the file
// is missing or names no day. Shows nothing and writes nothing: a posting asks it under
// the posting lock before its first write.
bool WorkDateCurrent();

}  // namespace receipt
