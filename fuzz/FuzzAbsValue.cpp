// The numeric part value of a component value text ("4k7", "100nF", "0R1") and the PADS number
// readers beside it.

#include "FuzzInput.h"

#include "library/formats/AbsValue.h"
#include "library/formats/PcbDecalReader.h"

#include <cmath>

KORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    const QString text = fuzz::AnsiText(data, size);
    QString failed;
    const double value = GetAbsValueFrString(text, failed);
    fuzz::Require(failed.isEmpty() || (value == kNoAbsValue && failed == text),
                  "an unreadable value gives no value and names its text as given");
    fuzz::Require(std::isfinite(value), "a part value is a finite number");
    double number = 0;
    if (ReadPadsNumber(text, number))
        fuzz::Require(std::isfinite(number), "a PADS number is finite");
    if (!text.isEmpty()) {
        double factor = 0;
        ValueMultiplier(text.front(), factor);
    }
    ParseLocaleNumber(text, number);
    NormalizeDecimalMark(text);
    try {
        DecalDimToMm(text, 0);
        DecalDimToMm(text, 1);
    } catch (const DecalReadFault&) {
        // A suffix whose rest is no number: the decal reader reports it.
    }
    return 0;
}
