// One XML part of a workbook given in place of the part of a small valid workbook (the
// LibreOffice one of the tests), so that the input reaches the XML readers past the zip layer.
// The first byte chooses the part, the rest is its text.

#include "FuzzWorkbook.h"

KORVANE_FUZZ_INIT

namespace {

const char* const kParts[] = {
    "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml", "xl/workbook.xml",
    "docProps/core.xml", "xl/_rels/workbook.xml.rels", "[Content_Types].xml", "xl/worksheets/sheet2.xml",
};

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    if (size < 1)
        return 0;
    workbook::XlsxPackage package = BasePackage();
    const QString part = QString::fromLatin1(kParts[data[0] % (sizeof kParts / sizeof kParts[0])]);
    package.setPart(part, fuzz::Bytes(data + 1, size - 1));
    const QString path = fuzz::ScratchFolder() + QStringLiteral("/part.xlsx");
    QString error;
    if (!package.write(path, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::abort();
    }
    fuzz::ExerciseWorkbook(path);
    return 0;
}
