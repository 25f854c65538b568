/*
 * Holds the shared steps behind Aton document exchange: checking the exchange folder and module
 * path, building import URLs, and writing name/value pairs into a PADS Layout board.
 * SaveAtonIdListToLayout and SaveAtonIdsToLayout ask AtonValuesInDesignAttributes for the store,
 * then pass the pairs to SaveAtonIdsToDesAttrs or SaveAtonIdsToHolderPtype. Failures, exceptions
 * from PADS on the save path included, come back as false, some of them after a message box. The
 * one value kept between calls is the module path in the run state.
 */
#include "aton/workflows/AtonDocSupport.h"
#include "aton/broker/AtonSettings.h"

#include "aton/broker/AtonLayoutHelpers.h"
#include "aton/broker/krvAtonsvr.h"
#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "database/Preferences.h"
#include "pads/DesignOperations.h"
#include "pads/PadsSessions.h"

namespace korvane {

bool AtonValuesInDesignAttributes() { return AtonSetting(QStringLiteral("AtonSaveToPtype")) == QLatin1String("1"); }

bool CheckInputFolders(QString folder)
{
    // The folder is a by-value copy, so the caller's text keeps its separator. A lone "/" becomes
    // empty here and is then reported as a missing folder.
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (folder.isEmpty() || !FolderExists(folder)) {
        MsgBox(QStringLiteral("Folder ") + folder + QStringLiteral(" does not exist. Please check and retry."), MsgButtons::OK,
               QStringLiteral("Invalid parameter..."));
        return false;
    }
    return true;
}

bool IsAtonModulePathOK()
{
    RunState& run = CurrentRun();
    // The path goes into the run state before it is checked, so a path that names no file stays
    // there even though the result is false.
    run.strAtonModulePath = AtonSetting(QStringLiteral("padsupdatepath"));
    if (run.strAtonModulePath.isEmpty())
        return false;
    return FileExists(run.strAtonModulePath);
}

namespace {

QString ImportBaseUrl()
{
    // The setting is used as it stands, and the text appended to it starts with "/", so it should
    // end without one.
    const QString setting = AtonSetting(QStringLiteral("AtonBrokerIPPort"));
    return setting.isEmpty() ? kAtonDefaultBaseURL : setting;
}

QString BuildImportUrl(krvAtonsvr& client, const QString& filePath, const QString& docId, const QString& extension,
                       const QString& typeWord)
{
    // Relies on a dot and a three-letter extension: "C:\out\board.sch" gives "C:\out\board". The
    // lower bound of 0 matters for short paths, since left() with a negative count returns the
    // whole text.
    const QString stem = filePath.left(qMax(0, filePath.size() - 4));
    const QString file = client.URLEncode(stem + extension);
    return ImportBaseUrl() + QStringLiteral("/common/document/import?id=") + client.URLEncode(docId) +
           QStringLiteral("&file.0=") + file + QStringLiteral("&filename.0=") + file + QStringLiteral("&filedir.0=") +
           client.URLEncode(stem) + QStringLiteral("&filetype.0=") + typeWord + QStringLiteral("&overwrite=true");
}

} // namespace

QString BuildPdfImportUrl(krvAtonsvr& client, const QString& filePath, const QString& docId)
{
    return BuildImportUrl(client, filePath, docId, QStringLiteral(".pdf"), QStringLiteral("PDF"));
}

QString BuildZipImportUrl(krvAtonsvr& client, const QString& filePath, const QString& docId)
{
    return BuildImportUrl(client, filePath, docId, QStringLiteral(".zip"), QStringLiteral("ZIP"));
}

QString TestPdfImportUrl(krvAtonsvr& client)
{
    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicApp(app))
        return QString();
    const QString url = BuildPdfImportUrl(client, ActiveDocumentFullName(*app), QStringLiteral("12345"));
    MsgBox(url);
    return url;
}

QString StripBeforeXmlDecl(const QString& text)
{
    // The search is case-sensitive, and whatever stands before the declaration is dropped:
    // "abc<?xml ..." is cut at index 3.
    const qsizetype at = text.indexOf(QLatin1String("<?xml"));
    return at < 0 ? text : text.mid(at);
}

bool PtypeExistsInLayout(ILayoutApplication& app, const QString& name)
{
    try {
        const QString wanted = name.toUpper();
        const auto document = app.ActiveDocument();
        // No open board, or a board without a part type collection, counts as "not there".
        const auto types = document ? document->Parttypes() : nullptr;
        if (!types)
            return false;
        for (const auto& type : *types) {
            if (type && type->Name() == wanted)
                return true;
        }
        return false;
    } catch (...) {
        // An exception also reads as "not there", so SaveAtonIdsToHolderPtype then goes on to try
        // adding the part.
        return false;
    }
}

bool SaveAtonIdListToLayout(ILayoutApplication& app, const QList<NameValueRec>& list)
{
    try {
        return AtonValuesInDesignAttributes() ? SaveAtonIdsToDesAttrs(app, list) : SaveAtonIdsToHolderPtype(app, list);
    } catch (...) {
        return false;
    }
}

bool SaveAtonIdsToLayout(ILayoutApplication& app, const QString& fieldName, const QString& value)
{
    NameValueRec rec;
    rec.Name = fieldName;
    rec.Value = value;
    // Read once, so the failure text below names the same store that was tried.
    const bool designAttrs = AtonValuesInDesignAttributes();
    bool stored = false;
    try {
        stored = designAttrs ? SaveAtonIdsToDesAttrs(app, {rec}) : SaveAtonIdsToHolderPtype(app, {rec});
    } catch (...) {
        stored = false;
    }
    if (!stored)
        MsgBox(designAttrs ? QStringLiteral("Failed to update field: ") + fieldName + QStringLiteral(". Contents: ") + value
                           : QStringLiteral("Failed to update field to Layout parttype, field name: ") + fieldName +
                                 QStringLiteral(". Contents: ") + value);
    return stored;
}

bool SaveAtonIdsToHolderPtype(ILayoutApplication& app, const QList<NameValueRec>& list)
{
    // Nothing to store is a success, decided before the holder name is read, so an empty list
    // neither raises the settings box nor adds a part to the board.
    if (list.isEmpty())
        return true;
    const QString holder = AtonSetting(QStringLiteral("AtonPtypNm"));
    if (holder.isEmpty()) {
        MsgBox(QStringLiteral("Missing definition. Please open Settings and check the name of the parttype to hold "
                              "information in Layout."),
               MsgButtons::OK, QStringLiteral("No Ptypename?"));
        return false;
    }
    try {
        // The part is added only when the type is missing. This must come before the attributes
        // are set, because they are put on the components of that type.
        if (!PtypeExistsInLayout(app, holder) && !AddAtonPartToLayout(app, holder)) {
            MsgBox(QStringLiteral("Failed to add parttype '") + holder +
                       QStringLiteral("' for aton parameters in design. Please check that it exists in library and retry."),
                   MsgButtons::OK, QStringLiteral("No Parttype?"));
            return false;
        }
        return SetAttrsOnPtypeComps(app, holder, list);
    } catch (...) {
        MsgBox(QStringLiteral("Problem in adding design attribute to parttype ") + holder);
        return false;
    }
}

bool SaveAtonIdsToDesAttrs(ILayoutApplication& app, const QList<NameValueRec>& list)
{
    // Nothing is rolled back: if the second of three pairs fails, the first stays on the board and
    // the third is not tried. An empty list gives true.
    for (const NameValueRec& rec : list) {
        if (!SetLayoutDocAttr(app, rec.Name, rec.Value))
            return false;
    }
    return true;
}

} // namespace korvane
