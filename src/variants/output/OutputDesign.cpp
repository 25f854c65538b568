/*
 * Decides whether an output may write into the design open in PADS. ManagerDesignOf finds the file
 * and application the variants belong to, MatchManagerDesign compares them with the open design,
 * and WriteIntoManagerDesign turns the result into a write scope, a refusal or a question. Paths
 * are compared with forward slashes where an extension has to be cut off or read.
 */
#include "variants/output/OutputDesign.h"

#include "common/MessageBox.h"
#include "variants/model/LoadedDesign.h"

#include <QFileInfo>

namespace korvane {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Backslashes are replaced first because QFileInfo does not split on them under Linux.
// "C:\work\LITE.SCH" gives "sch" and so Logic; an unknown extension gives an empty text.
QString AppOfFile(const QString& file)
{
    const QString suffix = QFileInfo(QString(file).replace(QLatin1Char('\\'), QLatin1Char('/'))).suffix().toLower();
    if (suffix == QLatin1String("sch"))
        return PadsAppWord(PadsDesignApp::Logic);
    if (suffix == QLatin1String("pcb"))
        return PadsAppWord(PadsDesignApp::Layout);
    return {};
}

// The path without its last extension, for comparing a schematic with its board.
QString WithoutExtension(const QString& file)
{
    const QString slashed = QString(file).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype dot = slashed.lastIndexOf(QLatin1Char('.'));
    // A dot counts only behind the last slash: "a/lite.sch" becomes "a/lite", while "a.b/lite"
    // stays whole.
    return dot > slashed.lastIndexOf(QLatin1Char('/')) ? slashed.left(dot) : slashed;
}

} // namespace

ManagerDesign ManagerDesignOf(IVariantManagerHost& manager)
{
    const ProjectHeaderRec& header = manager.Design().vmHeader;
    ManagerDesign design;
    // The header's file outranks the last load, and its application is guessed from the extension
    // only when the header leaves it empty.
    if (!header.FullFileName.isEmpty()) {
        design.File = header.FullFileName;
        design.App = header.ImportApp.isEmpty() ? AppOfFile(header.FullFileName) : header.ImportApp;
        return design;
    }
    const QString source = manager.LoadSource();
    // A file loaded from any other source does not count, and the design then stays empty.
    if (!manager.LoadedFile().isEmpty() && (source == kLoadSourceLogic || source == kLoadSourceLayout)) {
        design.File = manager.LoadedFile();
        design.App = source;
    }
    return design;
}

DesignMatch MatchManagerDesign(const ManagerDesign& design, PadsDesignApp app, const QString& open)
{
    if (design.File.isEmpty())
        return DesignMatch::NoneNamed;
    if (design.App.compare(PadsAppWord(app), Qt::CaseInsensitive) == 0)
        return IsSameDesignFile(design.File, open) ? DesignMatch::Same : DesignMatch::OtherOfApp;
    // Reached when the applications differ or the Manager's is unknown. "/p/lite.sch" and an open
    // "/p/lite.pcb" both shorten to "/p/lite" and are counterparts; with nothing open the result
    // is Unrelated.
    return !open.isEmpty() && IsSameDesignFile(WithoutExtension(design.File), WithoutExtension(open))
               ? DesignMatch::Counterpart
               : DesignMatch::Unrelated;
}

QString ManagerVariantsLead() { return QStringLiteral("The variants in the Variant Manager are those of"); }

DesignWrites WriteIntoManagerDesign(IVariantManagerHost& manager, PadsDesignApp app, const QString& open)
{
    const ManagerDesign mine = ManagerDesignOf(manager);
    switch (MatchManagerDesign(mine, app, open)) {
    case DesignMatch::Same:
    case DesignMatch::NoneNamed:
    case DesignMatch::Counterpart:
        break;
    case DesignMatch::OtherOfApp:
        // Two designs of one application share no variants: the Manager's is opened by the user.
        return WriteIntoDesign(app, mine.File, ManagerVariantsLead(),
                               QStringLiteral("Please open it in ") + PadsAppName(app) + QStringLiteral(" and retry."));
    case DesignMatch::Unrelated:
        // A schematic and its board share no other link PADS records than folder and name.
        if (MsgBox(ManagerVariantsLead() + QLatin1Char(' ') + DesignNameText(mine.File) + QStringLiteral(", and ") +
                       PadsAppName(app) + QStringLiteral(" has ") + DesignNameText(open) + QStringLiteral(" open.") +
                       kCrLf + QStringLiteral("Click OK to write them into ") + DesignNameText(open) +
                       QStringLiteral(" or Cancel to interrupt."),
                   MsgButtons::OKCancel, QStringLiteral("Another design open?")) != MsgAnswer::OK)
            return {};
        break;
    }
    // The scope names the open design, not the Manager's, so for a schematic's counterpart the
    // writes go to the open board.
    return DesignWrites(app, open);
}

QString WrittenIntoText(const QString& file)
{
    return QStringLiteral("Written into ") + DesignNameText(file) + QLatin1Char('.');
}

} // namespace korvane
