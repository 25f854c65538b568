#pragma once
// A back end from the schema script with nine decals of varied pitches and row distances and
// part types whose decal lists hold them as first, later or only alternatives.

#include "database/SqlHelpers.h"
#include "pads/sim/SimLibraryStore.h"
#include "support/Paths.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace korvane::test {

// PADS Logic's libraries for the decal pictures, in `folder`, listed in the session's INI file:
// the PCB decal SO14 of the fixture library "tiny", and "extra" with PTSO and PTAA (decal list
// SO14), PTAL (DIP14:SO14) and PTUND (SOx8, a PCB decal no library holds), all with a CAE decal no
// library holds.
inline void WriteDecalPictureLibraries(const QString& folder, const QString& iniFile)
{
    WriteBytes(folder + QStringLiteral("/tiny.d"), ReadBytes(FixturePath(QStringLiteral("pads/lib/tiny.d"))));
    WriteBytes(folder + QStringLiteral("/extra.p"),
               "*PADS-LIBRARY-PART-TYPES-V9*\r\n\r\nPTSO SO14 I UND 0 1 0 2 0\r\nTIMESTAMP 2020.01.02.03.04.05\r\n"
               "GATE 1 2 0\r\nNOSUCHCAE\r\n1 0 U\r\n2 0 U\r\n\r\nPTAA SO14 I UND 0 1 0 2 0\r\n"
               "TIMESTAMP 2020.01.02.03.04.05\r\nGATE 1 2 0\r\nNOSUCHCAE\r\n1 0 U\r\n2 0 U\r\n\r\n"
               "PTAL DIP14:SO14 I UND 0 1 0 2 0\r\nTIMESTAMP 2020.01.02.03.04.05\r\nGATE 1 2 0\r\nNOSUCHCAE\r\n"
               "1 0 U\r\n2 0 U\r\n\r\nPTUND SOx8 I UND 0 1 0 2 0\r\n"
               "TIMESTAMP 2020.01.02.03.04.05\r\nGATE 1 2 0\r\nNOSUCHCAE\r\n1 0 U\r\n2 0 U\r\n\r\n*END*\r\n");
    for (const char* name : {"tiny", "extra"}) {
        ASSERT_TRUE(WriteLibraryFilesFromExports(folder, QLatin1String(name), QStringLiteral("9")).status.ok) << name;
        ASSERT_TRUE(AddLibraryRow(iniFile, QLatin1String(name), folder).ok) << name;
    }
}

class DecalBackend : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        // name, pins, pitch, c-c, i-i, o-o
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "INSERT INTO Decals (QX_DECAL, QX_PinCount, QX_PinPitch, `QX_RowPitch c-c`, `QX_RowPitch i-i`,"
            " `QX_RowPitch o-o`, QX_Height, QX_Dim_X, QX_Dim_Y, `QX_LIBRARY NAME`) VALUES"
            " ('SO14', 14, 1.27, 5.4, 3.9, 6.9, '1.75', 8.7, 3.9, 'smd'),"
            " ('DIP14', 14, 2.54, 7.62, 6.0, 9.0, '4.5', 19.0, 6.4, 'tht'),"
            " ('SO_8', 8, 1.143, 5.0, 3.5, 6.0, '1.75', 4.9, 3.9, 'smd'),"
            " ('SOx8', 8, 1.397, 5.0, 3.6, 6.2, '1.75', 4.9, 3.9, 'smd'),"
            " ('QFP16', 16, 1.2, 6.0, 4.0, 8.0, '1.2', 6.0, 6.0, 'smd'),"
            " ('TSSOP16', 16, 0.65, 5.8, 4.4, 6.4, '1.1', 5.0, 4.4, 'smd'),"
            " ('SSOP16', 16, 1.27, 7.0, 5.3, 7.8, '2.0', 6.2, 5.3, 'smd'),"
            " ('HDR2', 2, 2.54, NULL, NULL, NULL, '8.5', 5.1, 2.5, 'tht'),"
            " ('SO8N', 8, 1.27, 5.2, 3.9, 6.0, '1.75', 4.9, 3.9, 'smd');\n"
            "INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, `QX_LIBRARY NAME`) VALUES"
            " ('PTB', 'B', 'common'), ('PTABC', 'A:B:C', 'common'), ('PTSO', 'SO14:DIP14', 'common'),"
            " ('PTX', 'BB:AB', 'common'), ('PTUND', 'SOx8', 'common');")));
    }
    TempBackend backend;
};

} // namespace korvane::test
