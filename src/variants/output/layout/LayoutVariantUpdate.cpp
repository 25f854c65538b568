#include "variants/output/layout/LayoutVariantUpdate.h"

#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/TextFiles.h"
#include "pads/LayoutObjects.h"
#include "pads/PadsSessions.h"
#include "variants/output/layout/LayoutVariantFile.h"

#include <QScopeGuard>

namespace korvane {

namespace {

// The board's options that the update removes (no base options), each with the state of every
// component that is not simply fitted there: enough to write them back through the same file.
struct FormerOptions {
    QList<VariantRec> options;
    QList<PartVarUpdate> parts;
};

FormerOptions CaptureFormerOptions(ILayoutDocument& board)
{
    FormerOptions former;
    const std::shared_ptr<ILayoutAssemblyOptions> options = board.AssemblyOptions();
    QList<std::shared_ptr<ILayoutAssemblyOption>> taken;
    for (int i = 1; options && i <= options->Count(); ++i) {
        const std::shared_ptr<ILayoutAssemblyOption> option = options->Item(i);
        if (!option || option->Name().contains(QStringLiteral("BaseOption:")))
            continue;
        taken << option;
        VariantRec v;
        v.Name = option->Name();
        v.HasContent = true;
        former.options << v;
    }
    const std::shared_ptr<ILayoutComponents> components = board.Components();
    for (int c = 1; components && c <= components->Count(); ++c) {
        const std::shared_ptr<ILayoutComponent> component = components->Item(c);
        if (!component)
            continue;
        PartVarUpdate part;
        part.RefDes = component->Name();
        bool differs = false;
        for (const auto& option : taken) {
            VariantItem item;
            item.VariantName = option->Name();
            item.HasData = true;
            if (const std::shared_ptr<ILayoutOptionState> state = option->Components(part.RefDes)) {
                if (!state->Installed())
                    item.PartType = kNotInstalled;
                else if (state->Substituted())
                    item.PartType = state->SubstitutePartType();
                differs = differs || !item.PartType.isEmpty();
            }
            part.Items << item;
        }
        if (differs)
            former.parts << part;
    }
    return former;
}

// Has the board import its former options again; true when it took them.
bool PutBackFormerOptions(ILayoutDocument& board, const FormerOptions& former)
{
    if (former.options.isEmpty())
        return true;
    const QString path = GetTempFolder() + QStringLiteral("/$$$korvaneprev.asc");
    DeleteFileIfExists(path);
    // The option names go back as they stood: no delimiter is put into them.
    if (!WriteLinesToFile(LayoutVariantFileLines(former.parts, former.options, QString()), path))
        return false;
    const bool ok = board.ImportNetList(path).ok;
    DeleteFileIfExists(path);
    return ok;
}

QStringList NamesOf(const QList<VariantRec>& options)
{
    QStringList names;
    for (const VariantRec& v : options)
        names << v.Name;
    return names;
}

} // namespace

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
    // The file goes once the board has taken it (or refused it), whatever the update came to.
    const auto removeFile = qScopeGuard([&path] { DeleteFileIfExists(path); });
    if (!written && message.isEmpty())
        return {};

    const FormerOptions former = CaptureFormerOptions(*board);
    if (!RemoveLayoutVariants(*app)) {
        MsgBox(QStringLiteral("Failed to remove current variants from Layout."), MsgButtons::OK,
               QStringLiteral("kRV Variant Manager:"));
        PutBackFormerOptions(*board, former);
        return {};
    }
    if (!written)
        return message;

    const PadsStatus imported = board->ImportNetList(path);
    if (imported.ok)
        return kUpdateCompleted;
    if (imported.number != kLayoutRefusedChange)
        MsgBox(QStringLiteral("Update variants in Layout, error: %1 %2")
                   .arg(imported.number)
                   .arg(QString(imported.description)
                            .replace(path, QStringLiteral("the variants written for \"%1\"").arg(board->FullName()))));
    // The board keeps the variants it had: the removed options go back.
    if (!PutBackFormerOptions(*board, former))
        MsgBox(QStringLiteral("The former variants could not be put back on the board. Removed from Layout: ") +
                   NamesOf(former.options).join(QStringLiteral(", ")),
               MsgButtons::OK, QStringLiteral("kRV Variant Manager:"));
    return kUpdateNotCompleted;
}

} // namespace korvane
