#pragma once
// LogicTests: whether PADS Logic runs and a usable back end is open, as the features that work on
// the Logic design and the library together (the new part through Aton) ask before they start.
// It shows its own messages ("No Logic session...").

namespace korvane {

class IFileDialogs;

// True when PADS Logic runs and a valid back end is open at the end; the back-end dialog opens
// over `owner` when the current one is not valid.
bool LogicTests(IFileDialogs& owner);

} // namespace korvane
