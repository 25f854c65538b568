#pragma once
// Small operations the Aton request chains, the Aton windows and the main window share: the check
// of an exchange folder, the check of the separate Aton interface module, the import URLs of a
// released design's PDF and zipped ASCII, the cut of a message to its XML declaration, and where
// and how a PADS Layout board keeps its Aton values (design attributes or the holder part type).

#include "aton/workflows/AtonModuleCheck.h"
#include "common/Records.h"
#include "pads/PadsApplications.h"

#include <QList>
#include <QString>

namespace korvane {

class krvAtonsvr;

// Where a PADS Layout board keeps its Aton values: true (design attributes) when the preference
// AtonSaveToPtype is exactly "1"; any other value, empty or not a number included, means the
// holder part type named by AtonPtypNm. Every Aton reader and writer of a board asks this.
bool AtonValuesInDesignAttributes();

// One trailing separator ("\" or "/") is removed; false with the "Invalid parameter..." box when
// the folder does not exist (also for an empty text).
bool CheckInputFolders(QString folder);

// strAtonModulePath := the per-user setting padsupdatepath; true when it names an existing file.
// No message.
bool IsAtonModulePathOK();

// The module check the main window asks at start-up and activation.
class AtonModulePathCheck : public IAtonModuleCheck {
public:
    bool IsAtonModulePathOK() override { return korvane::IsAtonModulePathOK(); }
};

// base + "/common/document/import?id=" + id + "&file.0=" + F + "&filename.0=" + F + "&filedir.0=" + N
// + "&filetype.0=" + word + "&overwrite=true", N the path less its last four characters, F N +
// ".pdf" or ".zip", word "PDF" or "ZIP"; every value encoded with the client's URLEncode. The base
// is AtonBrokerIPPort, else the local loopback address with port 4002, read at each call.
QString BuildPdfImportUrl(krvAtonsvr& client, const QString& filePath, const QString& docId);
QString BuildZipImportUrl(krvAtonsvr& client, const QString& filePath, const QString& docId);
// The PDF import URL of the active PADS Logic design with the test document id "12345", shown in
// a box; the URL (empty when PADS Logic does not run).
QString TestPdfImportUrl(krvAtonsvr& client);

// The text from the first "<?xml" on; the whole text when it holds none.
QString StripBeforeXmlDecl(const QString& text);

// True when the board has a part type whose name is exactly `name` in upper case.
bool PtypeExistsInLayout(ILayoutApplication& app, const QString& name);
// Stores the pairs where AtonValuesInDesignAttributes says.
bool SaveAtonIdListToLayout(ILayoutApplication& app, const QList<NameValueRec>& list);
// Stores one pair there; a failure shows the store-specific box and gives false.
bool SaveAtonIdsToLayout(ILayoutApplication& app, const QString& fieldName, const QString& value);
// Adds the holder component when the part type is missing, then sets every named pair on every
// component of the holder part type.
bool SaveAtonIdsToHolderPtype(ILayoutApplication& app, const QList<NameValueRec>& list);
// Sets each pair as a design attribute in order; the first failure ends it with false.
bool SaveAtonIdsToDesAttrs(ILayoutApplication& app, const QList<NameValueRec>& list);

} // namespace korvane
