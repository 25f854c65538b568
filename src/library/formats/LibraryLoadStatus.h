#pragma once
// What a library loader tells its caller: library management stamps a library as loaded only
// from a "Loaded" result, and an empty library is a result of its own, not a failure.

namespace korvane {

enum class LibraryLoadStatus {
    Loaded,  // the file was read and its items stored
    Empty,   // a complete export that holds no item: the library is empty
    Failed,  // nothing usable was read, or storing it failed; the back end is as it was
    Refused, // the back end holds the library under a name differing only in letter case: nothing
             // was stored, and the report line that says so has been given
};

} // namespace korvane
