#pragma once
// What the project window checks before it saves the design set as a version: whether a version
// of that project name and revision is stored, and the length checks of the header fields.
// No statement of its own: the lookup is the design store's.

#include "common/Records.h"

#include <QList>
#include <QString>

namespace korvane {

// True, with `foundId` set to its ID, when a version with exactly that project name and version
// is stored (letter case ignored, as the store's own lookup compares; "_" and "%" are ordinary
// characters). A failed lookup shows "Error <n> <description> in function 'ProjectExists'." and
// gives false with `foundId` untouched.
bool ProjectExists(qint32& foundId, const QString& projectName, const QString& version);

// One length check of the header before a save: a field longer than `limit` is asked about with
// the two texts; OK keeps its last `keep` characters.
struct HeaderLengthCheck {
    QString ProjectHeaderRec::*field;
    qsizetype limit;
    QString firstText;
    QString secondText;
    qsizetype keep;
};

// The checks in the order they are asked: DesignName, ProjectName, FullFileName, DesignPath,
// Version. The texts name other maxima than the limits test: the limits are what is applied.
const QList<HeaderLengthCheck>& HeaderLengthChecks();

// The question of a check: first text, line break, second text, line break, then "Click 'Ok' to
// truncate or 'Cancel' to interrupt.".
QString LengthCheckQuestion(const HeaderLengthCheck& check);

// The last `keep` characters of `text` (the whole text when it is not longer).
QString KeepRight(const QString& text, qsizetype keep);

} // namespace korvane
