// A spreadsheet file given to the program as a workbook (".xlsx"), whole: the zip package and
// its parts.

#include "FuzzWorkbook.h"

KORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvane::fuzz::ExerciseWorkbook(korvane::fuzz::ScratchFile(data, size, QStringLiteral("input.xlsx")));
    return 0;
}
