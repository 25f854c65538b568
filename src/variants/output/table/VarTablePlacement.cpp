/*
 * Brings one table into the library and onto its sheet. ImportAndPlaceTable writes the two
 * temporary files, imports decals and then part types, and adds one component per piece name to
 * the activated sheet. TableBasePosition gives the start for the first piece and NextPieceY steps
 * down from there, with (0, 0) as the agreed sign that the view must supply the corner. Library,
 * document and sheet errors are handed back through `failure`, while file and component errors
 * show a box and leave it untouched.
 */
#include "variants/output/table/VarTablePlacement.h"

#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "pads/LogicObjects.h"
#include "pads/PadsApplications.h"
#include "pads/PadsLibraries.h"
#include "variants/output/settings/VariantOutputSettings.h"

#include <QFile>

#include <cmath>

namespace korvane {

bool FindRemovedTablePos(qint32& x, qint32& y, const QList<DesignPartRec>& removed, const QString& sheet)
{
    // x and y are written only on a match, so the caller's values survive a failed search.
    for (const DesignPartRec& r : removed) {
        if (r.SheetNames.isEmpty())
            return false;
        if (r.SheetNames.first() == sheet) {
            x = static_cast<qint32>(RoundHalfEven(r.Xloc));
            y = static_cast<qint32>(RoundHalfEven(r.Yloc));
            return true;
        }
    }
    return false;
}

void AddPlacedTablePart(const QString& partType, qint32 x, qint32 y, const QString& name, QList<DesignPartRec>& parts,
                        const QString& sheet)
{
    DesignPartRec p;
    // The designator is the name that AddComponent returned, not the generated part type name.
    p.RefDes = name;
    p.Parttype = partType;
    p.Decal = partType;
    p.Xloc = x;
    p.Yloc = y;
    p.SheetCount = 1;
    p.SheetNames = {sheet};
    parts << p;
}

void TableBasePosition(const QList<VarTblLayoutRec>& pieces, int mode, qint32 sheetWidth, qint32 sheetHeight,
                       const QList<DesignPartRec>& removed, const QString& sheet, qint32& x, qint32& y)
{
    // Zeros come first because the search leaves them alone when nothing matches; they then tell
    // the caller to use the sheet corner.
    x = 0;
    y = 0;
    if (FindRemovedTablePos(x, y, removed, sheet) || mode != 1 || pieces.isEmpty())
        return;
    const VarTblLayoutRec& first = pieces.first();
    // A sheet 17000 wide and a table 4000 wide give x = 6500. A table wider than the sheet gives a
    // negative x.
    x = static_cast<qint32>(std::floor((double(sheetWidth) - first.Width) / 2.0));
    const qsizetype count = pieces.size();
    if (count == 1) {
        const int headerCells = first.Columns.isEmpty() ? 0 : static_cast<int>(first.Columns.first().HeaderCells.size());
        // With Height 3000, sheet height 11000, title rows of 200 and two header cells: 1500 +
        // 5500 - 400 = 6600.
        y = static_cast<qint32>(std::floor(first.Height / 2.0 + sheetHeight / 2.0 - double(first.TitleRowHeight) * headerCells));
    } else {
        // As the formula has always stood, "number of columns of the first piece minus 1" included.
        y = static_cast<qint32>(std::floor(sheetHeight / 2.0 + first.Height + first.CellRowHeight -
                                           (double(first.Columns.size()) - 1) - first.TitleRowHeight +
                                           double(count - 2) * first.CellRowHeight));
    }
}

qint32 NextPieceY(qint32 y, const VarTblLayoutRec& previous)
{
    // Y falls towards the bottom of the sheet: from 5000, a drawn height of 1200 and cell rows of
    // 100 lead to 3600. The sum is done in 64 bits and narrowed at the end.
    return static_cast<qint32>(qint64(y) - previous.DrawnHeight - 2 * qint64(previous.CellRowHeight));
}

bool ImportAndPlaceTable(ILogicApplication& app, const QStringList& partTypeLines, const QStringList& decalLines,
                         const QString& decalPath, const QString& partTypePath, const QList<VarTblLayoutRec>& pieces,
                         const QString& tempLib, int mode, qint32 sheetWidth, qint32 sheetHeight, IProgress* progress,
                         const QStringList& pieceNames, const QString& sheet, QList<DesignPartRec>& parts,
                         const QList<DesignPartRec>& removed, PadsStatus* failure, bool* written)
{
    if (written)
        *written = false;
    // Setting `failure` is what lets the caller tell an error that ends the run from a failure
    // already reported in a box.
    const auto fail = [failure](const PadsStatus& status) {
        if (failure)
            *failure = status;
        return false;
    };
    // The end mark goes on copies, since the caller keeps extending its lists for later sheets.
    const QStringList partTypes = partTypeLines + QStringList{QStringLiteral("*END*")};
    const QStringList decals = decalLines + QStringList{QStringLiteral("*END*")};
    // A call that stopped between the two writes leaves its decal file behind, so both paths are
    // cleared before writing.
    DeleteFileIfExists(decalPath);
    DeleteFileIfExists(partTypePath);
    const auto cannotWrite = [](const QString& path) {
        MsgBox(QStringLiteral("Could not use temp file '") + path + QStringLiteral("'."), MsgButtons::OK,
               QStringLiteral("Problem with temp file..."));
        return false;
    };
    if (!WriteArrayToFile(decals, decalPath))
        return cannotWrite(decalPath);
    if (progress)
        progress->SetValue(6);
    if (!WriteArrayToFile(partTypes, partTypePath))
        return cannotWrite(partTypePath);
    if (progress)
        progress->SetValue(7);
    // Set as soon as both files exist, before the import, so it stays true when the import or the
    // placing fails afterwards.
    if (written)
        *written = true;

    {
        const std::shared_ptr<IPadsLibraries> libraries = app.Libraries();
        const std::shared_ptr<IPadsLibrary> library = libraries ? libraries->Item(tempLib) : nullptr;
        // A missing library collection and a missing library both become the same NotFound status.
        PadsStatus status = library ? PadsStatus::Success()
                                    : PadsStatus::Error(PadsStatus::NotFound,
                                                        QStringLiteral("Library '%1' not found.").arg(tempLib));
        // Each step runs only while the status is good, so a failed decal import also holds back
        // the part types.
        if (status.ok)
            status = library->ImportLibraryItems2(decalPath, 1).status;
        if (progress && status.ok)
            progress->SetValue(8);
        if (status.ok)
            status = library->ImportLibraryItems2(partTypePath, 1).status;
        // The files are removed before the status is looked at, so they go after a failed import
        // too.
        QFile::remove(decalPath);
        QFile::remove(partTypePath);
        if (!status.ok)
            return fail(status);
    }
    if (progress)
        progress->SetValue(9);
    // With no piece names the import alone counts as success, and no open document is needed.
    if (pieceNames.isEmpty())
        return true;

    const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
    if (!document)
        return fail(PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("Object variable not set")));
    if (progress) {
        progress->SetValue(0);
        progress->SetMax(static_cast<int>(pieceNames.size()) + 1);
    }
    // Carried from piece to piece: only the first takes baseY, and each later one is measured from
    // the y before it. If there are more names than pieces, the first piece's measures stand in
    // for the missing ones.
    qint32 y = 0;
    for (qsizetype k = 0; k < pieceNames.size(); ++k) {
        if (progress)
            progress->SetValue(static_cast<int>(k) + 1);
        // The component is added to whichever sheet is active, so the target is looked up and
        // activated again before every piece.
        const std::shared_ptr<ILogicSheets> sheets = document->Sheets();
        const std::shared_ptr<ILogicSheet> target = sheets ? sheets->Item(sheet) : nullptr;
        const PadsStatus activated =
            target ? target->Activate()
                   : PadsStatus::Error(PadsStatus::NotFound, QStringLiteral("Sheet '%1' not found.").arg(sheet));
        if (!activated.ok)
            return fail(activated);
        qint32 x = 0;
        qint32 baseY = 0;
        // Worked out on each pass because x is needed for every piece.
        TableBasePosition(pieces, mode, sheetWidth, sheetHeight, removed, sheet, x, baseY);
        // Both values must be zero to count as no position; a zero in just one is kept. Without an
        // active view the zeros stay.
        if (x == 0 && baseY == 0) {
            if (const std::shared_ptr<ILogicView> view = document->ActiveView()) {
                view->SetExtentsToSheet();
                x = static_cast<qint32>(RoundHalfEven(view->BottomRightX(2)));
                baseY = static_cast<qint32>(RoundHalfEven(view->TopLeftY(2)));
            }
        }
        // Every piece on the sheet goes below the one before it.
        y = k == 0 ? baseY : NextPieceY(y, pieces.value(k - 1, pieces.value(0)));
        const std::shared_ptr<ILogicSheet> active = document->ActiveSheet();
        const PadsResult<QString> added = active ? active->AddComponent(pieceNames.at(k), x, y, 2)
                                                 : PadsResult<QString>{PadsStatus::Error(91, QString()), QString()};
        // An empty designator counts as a failure even when the call itself succeeded. Pieces
        // placed earlier stay on the sheet and in `parts`.
        if (!added || added.value.isEmpty()) {
            MsgBox(QStringLiteral("Adding display table part failed. Please check that QX library is in Logic's search "
                                  "path and retry."),
                   MsgButtons::OK, QStringLiteral("No table part?"));
            return false;
        }
        // Recorded right after each placement, so `parts` matches the sheet even if the next piece
        // fails.
        AddPlacedTablePart(pieceNames.at(k), x, y, added.value, parts, sheet);
    }
    return true;
}

} // namespace korvane
