#include "variants/output/layout/LayoutVariantUpdate.h"

#include "common/Folders.h"
#include "common/MessageBox.h"
#include "pads/LayoutObjects.h"
#include "pads/PadsSessions.h"
#include "variants/output/layout/LayoutVariantFile.h"

namespace korvane {

QString LayoutVariantFilePath() { return GetTempFolder() + QLatin1Char('/') + kLayoutVariantFileName; }

QString SaveVariantsToLayout(const QList<PartVarUpdate>& parts, const QList<VariantRec>& variants,
                             const QString& delimiter)
{
    const QString title = QStringLiteral("kRV:");
    // Dropped when this returns; the next attach finds the session again.
    std::shared_ptr<ILayoutApplication> app;
    if (!GetLayoutApp(app) || !app) {
        MsgBox(QStringLiteral("No Layout application?"), MsgButtons::OK, title);
        return {};
    }
    const std::shared_ptr<ILayoutDocument> board = app->ActiveDocument();
    const std::shared_ptr<ILayoutComponents> components = board ? board->Components() : nullptr;
    if (!components || components->Count() == 0) {
        MsgBox(QStringLiteral("No components in current Layout job?"), MsgButtons::OK, title);
        return {};
    }

    // The file first: a writer that fails or refuses a text leaves the board's variants in place.
    QList<VariantRec> marked = variants;
    const QString path = LayoutVariantFilePath();
    QString message;
    const bool written = WriteLayoutVariantFile(parts, path, marked, delimiter, message);
    if (!written && message.isEmpty())
        return {};

    if (!RemoveLayoutVariants(*app)) {
        MsgBox(QStringLiteral("Failed to remove current variants from Layout."), MsgButtons::OK,
               QStringLiteral("kRV Variant Manager:"));
        return {};
    }
    if (!written)
        return message;

    const PadsStatus imported = board->ImportNetList(path);
    if (imported.ok)
        return kUpdateCompleted;
    if (imported.number != kLayoutRefusedChange)
        MsgBox(QStringLiteral("Update variants in Layout, error: %1 %2").arg(imported.number).arg(imported.description));
    return kUpdateNotCompleted;
}

} // namespace korvane
