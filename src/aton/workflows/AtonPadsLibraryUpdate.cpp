#include "aton/workflows/AtonPadsLibraryUpdate.h"

#include "common/CodePage.h"
#include "common/TextFiles.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "library/formats/LoadNameCheck.h"

#include <QSet>

namespace korvane {

namespace {

// The header of the part-type files; it names no code page, so they are in the user's.
const QString kFileHeader = QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*");

// The texts of a changed record that its part-type file takes, each with its field.
void LibraryFileTexts(const AtonPartRec& part, QStringList& texts, QStringList& fields)
{
    texts << part.PtypeName << part.LibraryName;
    fields << QStringLiteral("part type name") << QStringLiteral("library of part type ") + part.PtypeName;
    for (const NameValueRec& a : part.Attributes) {
        texts << a.Name << a.Value;
        fields << QStringLiteral("attribute name of part type ") + part.PtypeName
               << QStringLiteral("attribute \"%1\" of part type %2").arg(a.Name, part.PtypeName);
    }
}

} // namespace

QString AtonPartsRefusedByLibraryFile(const QList<AtonPartRec>& parts)
{
    const QString codePage = CodePageOfFileText(kFileHeader);
    for (const AtonPartRec& part : parts) {
        if (!part.Changed)
            continue;
        QStringList texts;
        QStringList fields;
        LibraryFileTexts(part, texts, fields);
        // The refusal names the PADS library the part type goes into, not the working file it
        // goes through.
        const QString refusal = CheckTextsForFile(texts, fields, part.LibraryName, codePage);
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

QString AtonMoveRefusal(const QList<AtonPartRec>& read, const QList<AtonPartRec>& compared)
{
    QSet<QString> asked;
    for (qsizetype i = 0; i < compared.size() && i < read.size(); ++i) {
        const QString& into = compared.at(i).LibraryName;
        if (!compared.at(i).Changed || into == read.at(i).LibraryName || into.isEmpty() || asked.contains(into))
            continue;
        asked.insert(into);
        QString held;
        DbError err;
        if (!LibraryHeldInOtherCase(adoConn(), LibraryKind::PartTypes, into, held, &err))
            return QStringLiteral("Error %1 %2.").arg(err.number).arg(err.description);
        if (!held.isEmpty())
            return MoveInOtherCaseText(into, held);
    }
    return QString();
}

FileTextPage AtonPartsTextPage(const QList<AtonPartRec>& parts, const QString& source)
{
    QStringList texts;
    QStringList fields;
    for (const AtonPartRec& part : parts) {
        if (part.Changed)
            LibraryFileTexts(part, texts, fields);
    }
    return PageOfValuesWrittenToFiles(source, texts);
}

bool UpdatePadsLibraryFromParttypes(const QList<AtonPartRec>& parts, const QStringList& libraries, IProgress* progress,
                                    QString& failure, const QString& sourceFile, bool* imported, QStringList* notExported,
                                    WriteBackResult* outcome)
{
    // The changed records go through the write-back, which marks them before PADS is asked and
    // stamps each row with the mark read with it; the bar counts every record.
    WriteBackRequest request;
    request.files = WriteBackFiles::AtonLibraryFiles;
    request.libraries = libraries;
    request.source = sourceFile;
    request.progress = progress;
    request.progressOf = parts.size();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const AtonPartRec& part = parts.at(i);
        if (!part.Changed)
            continue;
        request.ptypes.append({part.PtypeID > 0 ? part.PtypeID : 0, part.PtypeName, part.LibraryName});
        request.progressPlaces.append(i);
    }
    std::shared_ptr<IPadsApplication> hold;
    bool forLogic = false;
    request.app = RunningPadsApplication(hold, forLogic);
    WriteBackResult result = WritePartTypesBack(request);
    failure = result.failures.join(u'\n');
    if (imported)
        *imported = result.imported;
    if (notExported)
        *notExported = result.notExported;
    const bool all = result.failures.isEmpty() && !result.missing;
    if (outcome)
        *outcome = std::move(result);
    return all;
}

} // namespace korvane
