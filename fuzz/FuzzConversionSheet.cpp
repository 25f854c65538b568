// A worksheet given to the conversions: the library update's sheet load (titles, the rows under
// them, the keyed part rows) and the library sheet read back into part-type records. The input is
// the sheet's XML part in place of the first sheet of a small valid workbook (the LibreOffice one
// of the tests), so that it reaches the sheet past the zip layer. The counts of the load add up,
// and the unchanged sheet read twice gives the same rows and records.

#include "FuzzInput.h"

#include "common/Clock.h"
#include "common/workbook/XlsxPackage.h"
#include "conversions/excel_library/LibrarySheet.h"
#include "conversions/library_update/SheetLoad.h"

KORVANE_FUZZ_INIT

namespace {

const korvane::workbook::XlsxPackage& BasePackage()
{
    static const korvane::workbook::XlsxPackage package = [] {
        korvane::workbook::XlsxPackage p;
        QString error;
        if (!p.read(QStringLiteral(KORVANE_FIXTURES_DIR "/common/workbook/libreoffice_values.xlsx"), error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::abort();
        }
        return p;
    }();
    return package;
}

QStringList Described(const QList<korvane::PtypeItemRec>& records)
{
    QStringList out;
    for (const korvane::PtypeItemRec& r : records) {
        QStringList attrs;
        for (const korvane::NameValueRec& a : r.Attributes)
            attrs << a.Name + QLatin1Char('=') + a.Value;
        out << QStringList{r.Name, r.DecalList, r.LogicFamily, r.HeaderRest,
                           r.TimeStamp.TimeStamp.toString(Qt::ISODate), attrs.join(QLatin1Char(';')),
                           r.GateLines.join(QLatin1Char(';')), r.SigPinLines.join(QLatin1Char(';')),
                           r.AlphaPinLines.join(QLatin1Char(';')), QString::number(r.GateCount),
                           QString::number(r.AttrCount)}
                   .join(QLatin1Char('|'));
    }
    return out;
}

void ReadSheet(korvane::workbook::Workbook& book, korvane::workbook::Worksheet* sheet)
{
    using namespace korvane;
    // The library update's load: titles in row 1, the key in column 1.
    for (const SheetTitles use : {SheetTitles::Attributes, SheetTitles::TableColumns})
        IllegalTitles(sheet, 1, use);
    LoadedSheet loaded;
    QString error;
    if (ReadSheetRows(sheet, 1, 1, loaded, error)) {
        fuzz::Require(loaded.rows.size() == loaded.rowCount + 1, "a loaded sheet holds its titles and data rows");
        PartRowCounts counts;
        const QList<AtonPartRec> parts = PartsDataFrSheetArray(loaded, 1, counts);
        fuzz::Require(counts.keyed == parts.size() && counts.keyed + counts.emptyKeys == loaded.rowCount,
                      "every data row is a keyed part row or a row without a key");
        LoadedSheet again;
        fuzz::Require(ReadSheetRows(sheet, 1, 1, again, error) && again.rows == loaded.rows,
                      "an unchanged sheet loaded twice gives the same rows");
    } else {
        fuzz::Require(!error.isEmpty(), "a refused sheet load says why");
    }

    // The library sheet read back into part-type records.
    bool cancelled = false;
    const QList<PtypeItemRec> records = ExcelToParttypeItems(&book, QString(), sheet->name(), {}, nullptr, cancelled);
    bool cancelledAgain = false;
    fuzz::Require(Described(ExcelToParttypeItems(&book, QString(), sheet->name(), {}, nullptr, cancelledAgain))
                      == Described(records),
                  "an unchanged library sheet read twice gives the same part types");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    // Rows whose time stamp is not read take the current moment: one moment for every read.
    static const ScopedNow still(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    workbook::XlsxPackage package = BasePackage();
    package.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), fuzz::Bytes(data, size));
    const QString path = fuzz::ScratchFolder() + QStringLiteral("/sheet.xlsx");
    QString error;
    if (!package.write(path, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::abort();
    }
    workbook::Workbook book;
    if (!book.open(path, error))
        return 0;
    for (int i = 0; i < book.sheetCount(); ++i)
        if (workbook::Worksheet* sheet = book.sheetAt(i))
            ReadSheet(book, sheet);
    return 0;
}
