#include "aton/workflows/AtonPadsLibraryUpdate.h"

#include "common/CodePage.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "database/SqlHelpers.h"
#include "library/formats/PtypeExport.h"
#include "pads/DesignOperations.h"
#include "pads/PadsSessions.h"

#include <QDateTime>
#include <QDir>

namespace korvane {

namespace {

QString FailureText(const QString& library, const QString& source, int number, const QString& description)
{
    return QStringLiteral("Failed to update library \"") + library + QStringLiteral("\" with data from file \"") + source +
           QStringLiteral("\", error ") + QString::number(number) + QLatin1Char(' ') + description;
}

class ProgressShown {
public:
    explicit ProgressShown(IProgress* progress) : m_progress(progress)
    {
        if (m_progress)
            m_progress->SetVisible(true);
    }
    ~ProgressShown()
    {
        if (m_progress)
            m_progress->SetVisible(false);
    }

private:
    IProgress* m_progress;
};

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
                                    QString& failure, const QString& sourceFile, bool* imported, QStringList* notExported)
{
    if (imported)
        *imported = false;
    const QDateTime moment = QDateTime::currentDateTime();
    const ProgressShown shown(progress);

    std::shared_ptr<ILogicApplication> logic;
    std::shared_ptr<ILayoutApplication> layout;
    IPadsApplication* app = nullptr;
    if (GetLogicApp(logic)) {
        app = logic.get();
    } else {
        if (!IsLayoutRunning() || !GetLayoutAppObject(layout))
            return true;
        app = layout.get();
    }
    const bool forLogic = logic != nullptr;
    const QString temp = QDir(GetTempFolder()).filePath(kAtonPtypeExportName);

    for (const QString& library : libraries) {
        QStringList lines{kFileHeader};
        if (progress) {
            progress->SetMax(static_cast<int>(parts.size()));
            progress->SetValue(1);
        }
        bool any = false;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const AtonPartRec& part = parts.at(i);
            if (!part.Changed)
                continue;
            if (progress)
                progress->SetValue(static_cast<int>(i + 1));
            if (part.LibraryName != library)
                continue;
            QString lib = library;
            DbError err;
            const QStringList partLines = ExpPtypeFromQXToAscii(false, part.PtypeName, lib, QString(), true, moment, &err);
            if (err.IsSet()) {
                failure = FailureText(library, sourceFile, err.number, err.description);
                return false;
            }
            if (partLines.isEmpty()) {
                if (notExported)
                    notExported->append(part.PtypeName);
                continue;
            }
            lines += partLines;
            if (forLogic)
                lines.append(QString());
            any = true;
        }
        if (!any)
            continue;
        lines.append(QStringLiteral("*END*"));
        const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        if (!DeleteFileIfExists(temp) || !WriteAnsiText(temp, text)) {
            failure = FailureText(library, sourceFile, 75, QStringLiteral("Path/File access error: ") + temp);
            return false;
        }
        if (GetDebugMode())
            WriteAnsiText(UserDataFile(library + QStringLiteral(".p")), text);
        const bool present = forLogic ? IsLibInLogic(*app, library) : IsLibInLayout(*app, library);
        if (!present) {
            MsgBox(QStringLiteral("Library '") + library +
                       (forLogic ? QStringLiteral("' not available for Logic. Please check and retry.")
                                 : QStringLiteral("' not available for Layout. Please check and retry.")),
                   MsgButtons::OK, QStringLiteral("Library missing from Logic path..."));
            return false;
        }
        const auto collection = app->Libraries();
        const auto target = collection ? collection->Item(library) : nullptr;
        if (!target) {
            failure = FailureText(library, sourceFile, PadsStatus::NotFound, QStringLiteral("Library not found"));
            return false;
        }
        const PadsResult<QStringList> result = target->Import(temp, 1);
        if (!result.status.ok) {
            // A refused import leaves the library as it was: the file stays for a look.
            failure = FailureText(library, sourceFile, result.status.number, result.status.description);
            return false;
        }
        if (imported)
            *imported = true;
        QFile::remove(temp);
    }
    return true;
}

} // namespace korvane
