/*
 * Builds the header record of the board open in PADS Layout from the document's names, the file's
 * date and the clock.
 */
#include "pads/DesignHeader.h"

#include "common/CPath.h"
#include "common/Clock.h"
#include "common/Files.h"
#include "common/workbook/NumberFormats.h"
#include "pads/PadsApplications.h"

namespace korvane {

QString DesignDateText(const QDateTime& moment)
{
    if (!moment.isValid())
        return QString();
    return workbook::DateTimeText(moment, false);
}

ProjectHeaderRec ReadDesignHeaderFrApp(ILayoutApplication& app)
{
    ProjectHeaderRec header;
    const std::shared_ptr<ILayoutDocument> doc = app.ActiveDocument();
    // Without an active document both names stay empty, and the fields below are still filled in
    // from those empty texts.
    const QString fullName = doc ? doc->FullName() : QString();
    const QString name = doc ? doc->Name() : QString();

    header.DesignName = name;
    header.FullFileName = fullName;
    header.FileDate = GetFileDateFso(fullName);
    header.FileDateText = DesignDateText(header.FileDate);
    // The clock is read once and the text is made from that value, so the two cannot disagree.
    header.ImportDate = Now();
    header.ImportDateText = DesignDateText(header.ImportDate);
    header.Active = true;
    header.ImportApp = QStringLiteral("Layout");
    CPath project(name);
    header.ProjectName = project.RemoveExtension();
    CPath folder(fullName);
    header.DesignPath = folder.RemoveFilename();
    return header;
}

} // namespace korvane
