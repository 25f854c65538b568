/*
 * Converts the text to UTF-8 and lets GoogleTest quote and escape it.
 */
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

void PrintTo(const QString& text, std::ostream* os)
{
    *os << ::testing::PrintToString(text.toStdString());
}
