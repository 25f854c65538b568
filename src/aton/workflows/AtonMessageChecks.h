#pragma once
// Three Aton operations that stand apart from the windows: the attribute pairs of a command-line
// message, the item codes of a stored project's parts (the "BOM,<id>" command word), and the
// start-up check whether Aton's library export changed since the last library update.

#include "aton/workflows/AtonDocOpen.h"
#include "common/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The pairs of the last "attributes" element of the message: every child with `allFields` (its
// name added to `fieldNames`), else the children named in `fieldNames` (exact). A message that is
// not well-formed shows "Parse error in reading xml message..." titled "Problem..." and gives 0.
// The copy path is not read: the message text is what counts.
int ParseAttributesMessage(const QString& text, const QString& copyPath, QList<NameValueRec>& pairs,
                           QStringList& fieldNames, bool allFields);

// "BOM,<project id>": one box listing the item codes (the Parttypes column AtonPartItemAttr) of the
// project's parts with their counts; nothing for a text without a comma or a non-numeric id.
void ShowProjectItemCodes(const QString& commandText);

// True when the newest ".xml" file of the export folder AtonLibraryExportFile (or the file it
// names) has the stored "AtonLibUpd" date, at whole seconds; otherwise false with the reason.
bool CheckAtonLibFileDate(QString& reason);

// The main window's Aton services.
class AtonServices : public IAtonServices {
public:
    bool CheckAtonLibFileDate(QString& reason) override { return korvane::CheckAtonLibFileDate(reason); }
    void ShowProjectItemCodes(const QString& commandText) override { korvane::ShowProjectItemCodes(commandText); }
};

} // namespace korvane
