/*
 * Draws a schematic design into a PDF through one painter, whose output goes by way of the PDF
 * writer into a save file. The font check and the opening of the file come first, then the page
 * geometry, then a loop that scans the parts once for each sheet. Nothing reaches the target path
 * until the painter has ended and the final commit succeeds.
 */
#include "pads/sim/PdfOutput.h"

#include "pads/sim/LogicDesign.h"

#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace korvane {

PadsStatus WriteDesignPdf(const LogicDesign& design, const QString& title, const QString& pdfPath)
{
    // Text needs the font database, which only a QGuiApplication sets up.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("PDF output needs the graphical program: ") + pdfPath);
    // Unbuffered, so that a write that does not fit shows as an error before commit() would put a
    // cut file in place.
    QSaveFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return PadsStatus::Error(PadsStatus::PermissionDenied, file.errorString() + QStringLiteral(": ") + pdfPath);

    // The page is the sheet, in mils.
    const auto [sheetWidth, sheetHeight] = design.SheetSize();
    QPdfWriter writer(&file);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("PADS Logic"));
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QSizeF(sheetWidth / 1000.0, sheetHeight / 1000.0), QPageSize::Inch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));

    QPainter painter(&writer);
    if (!painter.isActive())
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The PDF cannot be written: ") + pdfPath);
    // Converts mils to device pixels; the smaller ratio keeps the whole sheet on the page. A 17000
    // by 11000 mil sheet becomes 17 by 11 inches, 5100 by 3300 pixels at 300 dpi, so the scale is
    // 0.3.
    const double scale = std::min(writer.width() / sheetWidth, writer.height() / sheetHeight);
    QFont nameFont = painter.font();
    nameFont.setPointSizeF(14);
    QFont partFont = painter.font();
    partFont.setPointSizeF(7);
    // A design without sheets still gets one page, headed by the title, which takes the parts
    // whose sheet index is 0.
    const qsizetype pages = std::max<qsizetype>(1, design.Sheets().size());
    for (qsizetype sheet = 0; sheet < pages; ++sheet) {
        if (sheet > 0)
            writer.newPage();
        painter.setFont(nameFont);
        const QString name = design.Sheets().isEmpty() ? title : design.Sheets()[sheet].name;
        painter.drawText(QPointF(0.25 * writer.resolution(), 0.4 * writer.resolution()), name);
        painter.setFont(partFont);
        const double line = painter.fontMetrics().height();
        for (const LogicPartItem& item : design.Items()) {
            if (!item.isPart() || item.sheet != sheet)
                continue;
            // y grows upward on the sheet and downward on the page.
            const QPointF at(item.x * scale, (sheetHeight - item.y) * scale);
            painter.drawText(at, item.name);
            painter.drawText(at + QPointF(0, line), item.partType);
        }
    }
    // Ending the painter writes the rest of the PDF, so the file's error state is complete only
    // after it.
    if (!painter.end() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        // After cancelWriting() this commit only discards the temporary file and leaves the target
        // alone.
        file.commit();
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The PDF cannot be written: ") + pdfPath);
    }
    if (!file.commit())
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The PDF cannot be written: ") + pdfPath);
    return PadsStatus::Success();
}

} // namespace korvane
