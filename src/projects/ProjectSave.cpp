/*
 * Supplies the checks made before a design is saved as a version; nothing here writes to the store
 * or alters a header. ProjectExists asks the design store for a matching version. For the lengths,
 * a caller walks HeaderLengthChecks, puts LengthCheckQuestion to the user for a field over its
 * limit and shortens it with KeepRight.
 */
#include "projects/ProjectSave.h"

#include "common/MessageBox.h"
#include "database/SqlHelpers.h"
#include "projects/DesignLoad.h"

namespace korvane {

// False covers both "not stored" and "lookup failed"; only the failure shows a box. The store's ID
// 0 means no match.
bool ProjectExists(qint32& foundId, const QString& projectName, const QString& version)
{
    DbError err;
    const qint32 id = GetDesignIDFrNameVer(projectName, version, &err);
    if (err.IsSet()) {
        // The wording matches FunctionErrorText, so keep the two in step.
        MsgBox(QStringLiteral("Error ") + QString::number(err.number) + QLatin1Char(' ') + err.description +
               QStringLiteral(" in function 'ProjectExists'."));
        return false;
    }
    if (id == 0)
        return false;
    foundId = id;
    return true;
}

// Each entry reaches its field through a member pointer, as header.*check.field. By the first
// entry, a DesignName of 120 characters passes unasked, while one of 300 is cut to its last 50.
const QList<HeaderLengthCheck>& HeaderLengthChecks()
{
    static const QList<HeaderLengthCheck> checks = {
        {&ProjectHeaderRec::DesignName, 255,
         QStringLiteral("Design filename too long. Maximum length is 50 characters."),
         QStringLiteral("Filename cannot be saved for future reference."), 50},
        {&ProjectHeaderRec::ProjectName, 255,
         QStringLiteral("Project name is too long. Maximum length is 50 characters."),
         QStringLiteral("Name cannot be saved for future reference."), 50},
        {&ProjectHeaderRec::FullFileName, 255,
         QStringLiteral("Design file full path is too long. Maximum length is 255 characters."),
         QStringLiteral("Path cannot be saved for future reference."), 255},
        {&ProjectHeaderRec::DesignPath, 255,
         QStringLiteral("Design path is too long. Maximum length is 50 characters."),
         QStringLiteral("Path cannot be saved for future reference."), 255},
        {&ProjectHeaderRec::Version, 50,
         QStringLiteral("Version text is too long. Maximum length is 50 characters."),
         QStringLiteral("Name cannot be saved for future reference."), 50},
    };
    return checks;
}

QString LengthCheckQuestion(const HeaderLengthCheck& check)
{
    return check.firstText + QStringLiteral("\r\n") + check.secondText + QStringLiteral("\r\n") +
           QStringLiteral("Click 'Ok' to truncate or 'Cancel' to interrupt.");
}

// The end is kept because it identifies a path best: "C:\work\b.sch" with keep 5 gives "b.sch".
QString KeepRight(const QString& text, qsizetype keep)
{
    return text.size() > keep ? text.right(keep) : text;
}

} // namespace korvane
