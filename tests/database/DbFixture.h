#pragma once
// A back end with the fixture rows that the helpers over the library tables are tested on, and a
// stand-in for the part-table services of the library formats that works on that fixture.

#include "database/PartTableServices.h"
#include "database/Backend.h"

#include "support/TempBackend.h"

namespace korvane::test {

// The rows every test here starts from (see DbFixture.cpp).
bool LoadDbFixture(const TempBackend& backend);

// Reads and deletes on the fixture as the library formats do on a real back end.
class FakePartTables : public IPartTableServices {
public:
    bool GetParttypesFieldNames(QStringList& names) override;
    bool GetAttrTableNames(QStringList& names) override;
    bool DeleteLibraryFromAttrTbls(const QString& library, const QStringList& tableNames) override;

    QStringList fieldNames;     // when set, GetParttypesFieldNames answers these
    bool useFieldNames = false;
    int deleteCalls = 0;
};

} // namespace korvane::test
