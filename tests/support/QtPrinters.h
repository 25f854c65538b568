#pragma once
// How GoogleTest prints Qt's texts in a failed check: a QString as the quoted text it holds (its
// UTF-8, escaped as GoogleTest escapes a std::string), not as the bytes of its characters. The
// test build puts this header in front of every test source (tests/CMakeLists.txt), so every
// comparison of QStrings, and of lists of them, prints this way.

#include <QString>

#include <iosfwd>

// In the namespace of QString, where GoogleTest's printer looks for it.
void PrintTo(const QString& text, std::ostream* os);
