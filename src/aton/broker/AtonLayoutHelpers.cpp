/*
 * Reads and writes Aton values on the active board by walking the automation objects one link at a
 * time: document, collection, item. Each link is tested for null before the next is used, so a
 * missing one ends the walk with an empty string or false. Exceptions are caught and give that
 * same result, in some functions with a message box as well. AddAtonPartToLayout ties several
 * helpers together: NextFreeAtonRefDes probes names through ComponentExists, the chosen name goes
 * into a temporary ASCII file, and ImportAsciiToLayout loads that file into the board.
 */
#include "aton/broker/AtonLayoutHelpers.h"
#include "aton/broker/AtonSettings.h"

#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/TextFiles.h"
#include "database/Preferences.h"

#include <QDir>

namespace korvane {

QString GetLayoutDocAttr(ILayoutApplication& app, const QString& name)
{
    try {
        const auto document = app.ActiveDocument();
        const auto attributes = document ? document->Attributes() : nullptr;
        const auto attribute = attributes ? attributes->Item(name) : nullptr;
        return attribute ? attribute->Value() : QString();
    } catch (...) {
        return QString();
    }
}

bool AddLayoutDocAttr(ILayoutApplication& app, const QString& name, const QString& value)
{
    try {
        const auto document = app.ActiveDocument();
        const auto attributes = document ? document->Attributes() : nullptr;
        return attributes && attributes->Add(name, value).ok;
    } catch (...) {
        return false;
    }
}

// Adding comes first, and AddLayoutDocAttr turns a refusal and an exception alike into false.
// Either way the second step looks up the existing attribute and overwrites its value, in a try
// block of its own, so a throwing Add does not prevent it.
bool SetLayoutDocAttr(ILayoutApplication& app, const QString& name, const QString& value)
{
    if (AddLayoutDocAttr(app, name, value))
        return true;
    try {
        const auto document = app.ActiveDocument();
        const auto attributes = document ? document->Attributes() : nullptr;
        const auto attribute = attributes ? attributes->Item(name) : nullptr;
        return attribute && attribute->SetValue(value).ok;
    } catch (...) {
        return false;
    }
}

namespace {

void ShowReadFromPtypeObjError(int number, const QString& description)
{
    MsgBox(QString::number(number) + QLatin1Char(' ') + description + QStringLiteral(" , function ReadFromPtypeObj"));
}

// Compares names with regard to case, so "Value" does not find "VALUE". It runs inside the try
// block of ReadFromPtypeObj, which deals with anything the component's calls throw.
QString ExactAttribute(ILayoutComponent& component, const QString& attr)
{
    const auto attributes = component.Attributes();
    if (!attributes)
        return QString();
    for (const auto& attribute : *attributes) {
        if (attribute && attribute->Name() == attr)
            return attribute->Value();
    }
    return QString();
}

} // namespace

QString ReadFromPtypeObj(ILayoutApplication& app, const QString& ptype, const QString& attr, bool& found,
                         QString& refdes)
{
    try {
        const auto document = app.ActiveDocument();
        if (!document) {
            ShowReadFromPtypeObjError(PadsStatus::NoDocument, QStringLiteral("No active document"));
            return QString();
        }
        // A given reference designator alone decides the component: ptype is not consulted on this
        // path and need not match.
        if (!refdes.isEmpty()) {
            const auto components = document->Components();
            const auto component = components ? components->Item(refdes) : nullptr;
            if (!component) {
                ShowReadFromPtypeObjError(PadsStatus::NotFound, QStringLiteral("Component not found: ") + refdes);
                return QString();
            }
            return ExactAttribute(*component, attr);
        }
        // Only the requested name is upper-cased: "yaton" becomes "YATON" and is then compared
        // exactly with the name of each type.
        const QString wanted = ptype.toUpper();
        const auto types = document->Parttypes();
        if (!types)
            return QString();
        for (const auto& type : *types) {
            if (!type || type->Name() != wanted)
                continue;
            const auto components = type->Components();
            // The collection counts from 1, so Item(1) is the first component.
            const auto first = components ? components->Item(1) : nullptr;
            if (!first) {
                ShowReadFromPtypeObjError(PadsStatus::NotFound, QStringLiteral("Part type has no component: ") + wanted);
                return QString();
            }
            // Both outputs are set before the attribute is looked up. A component without the
            // attribute therefore still gives its refdes and found = true along with "", which
            // lets the caller tell a missing value from a missing component.
            refdes = first->Name();
            found = !refdes.isEmpty();
            const auto attributes = first->Attributes();
            const auto attribute = attributes ? attributes->Item(attr) : nullptr;
            return attribute ? attribute->Value() : QString();
        }
        return QString();
    } catch (...) {
        ShowReadFromPtypeObjError(PadsStatus::Failed, QStringLiteral("Unexpected failure"));
        return QString();
    }
}

// Unlike ReadFromPtypeObj it asks Item for the part type by name, shows no message box and hands
// back no reference designator. Nothing here sets found to false, so the caller must pass it in as
// false for the result to mean anything.
QString GetPtypeFirstCompAttr(ILayoutApplication& app, const QString& ptype, const QString& attr, bool& found)
{
    try {
        const auto document = app.ActiveDocument();
        const auto types = document ? document->Parttypes() : nullptr;
        const auto type = types ? types->Item(ptype) : nullptr;
        const auto components = type ? type->Components() : nullptr;
        if (!components || components->Count() <= 0)
            return QString();
        found = true;
        const auto first = components->Item(1);
        const auto attributes = first ? first->Attributes() : nullptr;
        const auto attribute = attributes ? attributes->Item(attr) : nullptr;
        return attribute ? attribute->Value() : QString();
    } catch (...) {
        return QString();
    }
}

bool IsItemInLibraryPCB(ILayoutApplication& app, const QString& name)
{
    try {
        const auto libraries = app.Libraries();
        if (!libraries)
            return false;
        for (const auto& library : *libraries) {
            if (!library)
                continue;
            // The first library with a hit ends the scan; a library that gives no item list is
            // passed over, and the next one is asked.
            const auto items = library->GetLibraryItems(PadsLibraryItemKind::PartTypes, name);
            if (items && items->Count() > 0)
                return true;
        }
        return false;
    } catch (...) {
        MsgBox(QStringLiteral("Error in function 'IsItemInLibraryPCB' %1 %2").arg(PadsStatus::Failed).arg(QStringLiteral("Library scan failed")));
        return false;
    }
}

bool ComponentExists(ILayoutApplication& app, const QString& refdes)
{
    try {
        const auto document = app.ActiveDocument();
        const auto components = document ? document->Components() : nullptr;
        return components && components->Item(refdes) != nullptr;
    } catch (...) {
        return false;
    }
}

QString NextFreeAtonRefDes(ILayoutApplication& app)
{
    QString prefix = AtonSetting(QStringLiteral("AtonRefDes"));
    if (prefix.isEmpty())
        prefix = QStringLiteral("YATON");
    // Gaps are filled first: with YATON1 and YATON3 placed, candidate 1 is rejected and YATON2 is
    // returned.
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (!ComponentExists(app, candidate))
            return candidate;
    }
}

bool ImportAsciiToLayout(ILayoutApplication& app, const QString& path)
{
    try {
        const auto document = app.ActiveDocument();
        return document && document->ImportNetList(path).ok;
    } catch (...) {
        return false;
    }
}

bool AddAtonPartToLayout(ILayoutApplication& app, const QString& ptype)
{
    try {
        const QString path = QDir(GetTempFolder()).filePath(kAtonHolderAsciiName);
        // The file of an earlier call may still be there, so it is removed first. The function
        // stops only when the deletion reports failure and the file still exists; a reported
        // failure with no file left does not matter.
        if (!DeleteFileIfExists(path) && FileExists(path)) {
            MsgBox(QStringLiteral("Temp file '") + path + QStringLiteral("' busy. Please check and retry."), MsgButtons::OK,
                   QStringLiteral("Problem with temp file..."));
            return false;
        }
        const QString refdes = NextFreeAtonRefDes(app);
        // The designator and the part type share one line, separated by two spaces: a ptype
        // "HOLDER" placed as YATON2 gives "YATON2  HOLDER".
        const QStringList lines{QStringLiteral("!PADS-POWERPCB-V2007.0-BASIC! DESIGN DATABASE ASCII FILE 1.0"),
                                QStringLiteral("*PART*       ITEMS"), refdes + QStringLiteral("  ") + ptype,
                                QStringLiteral("*END*")};
        if (!WriteArrayToFile(lines, path)) {
            MsgBox(QStringLiteral("Failed to write atonpart to asciifile '") + path + QStringLiteral("'. Please check and retry."),
                   MsgButtons::OK, QStringLiteral("Ascii file save failed..."));
            return false;
        }
        // The import reads the file by its path, so it may run only after the write above has
        // succeeded.
        if (!ImportAsciiToLayout(app, path)) {
            MsgBox(QStringLiteral("Failed to add atonpart to Layout using ascii import. Please check and retry."),
                   MsgButtons::OK, QStringLiteral("Ascii import failed..."));
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace korvane
