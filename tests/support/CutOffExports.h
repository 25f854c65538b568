#pragma once
// A simulated PADS application whose library exports are cut off before their "*END*" line, as
// when PADS stops while it writes one: the export still says it succeeded, and the file holds the
// items written so far.

#include "pads/sim/SimApplications.h"
#include "support/TestFiles.h"

namespace korvane::test {

template <typename Application>
class CutOffExports : public Application {
public:
    using Application::Application;
    PadsStatus ExportLibraryItems(const QString& path, const IPadsLibraryItems& items) override
    {
        const PadsStatus status = Application::ExportLibraryItems(path, items);
        if (status) {
            const QByteArray whole = ReadBytes(path);
            WriteBytes(path, whole.left(whole.lastIndexOf("*END*")));
        }
        return status;
    }
};

} // namespace korvane::test
