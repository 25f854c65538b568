#pragma once
// The outcome of an operation on a PADS application, its documents or its libraries. PADS reports
// failures by number; callers branch on the numbers below and show the description.

#include <QString>

namespace korvane {

struct PadsStatus {
    // The numbers callers branch on.
    static constexpr int Failed = 5;            // anything else: bad argument, malformed file
    static constexpr int NotFound = 9;          // the named object does not exist
    static constexpr int FileNotFound = 53;
    static constexpr int PermissionDenied = 70; // read-only or locked file
    static constexpr int NoDocument = 91;       // no active document, or the object was deleted
    static constexpr int DemoMode = 424;        // not allowed in demonstration mode
    // Not done because of the user's work: another design was to be opened over one with unsaved
    // changes and PADS was told to keep it (Cancel), or was not told what to do with them, or a
    // command's Save As would have carried them away from their design.
    static constexpr int UnsavedChanges = 18;
    // Not done because the design open is untitled: a command that reads or writes a design by
    // its file has no file to go by. The user was told so (RequireDesignFile).
    static constexpr int UntitledDesign = 52;

    bool ok = true;
    int number = 0;
    QString description;

    static PadsStatus Success() { return {}; }
    static PadsStatus Error(int number, const QString& description) { return {false, number, description}; }
    // A malformed file: the description names the file and the 1-based line.
    static PadsStatus BadFile(const QString& path, int line, const QString& what)
    {
        return Error(Failed, QStringLiteral("%1: file %2, line %3").arg(what, path).arg(line));
    }

    explicit operator bool() const { return ok; }
};

// An operation that hands back a value when it succeeds.
template <class T>
struct PadsResult {
    PadsStatus status;
    T value{};

    explicit operator bool() const { return status.ok; }
};

} // namespace korvane
