/*
 * Edits the Excel template settings of one report: the workbook to fill and the cells and rows
 * where project data, titles and parts go. SetInitial copies the shared definition into
 * WorkingDef, and typing, picking cells and most options change that copy alone; the use-template
 * choice is stored at once. RefreshPreview fills the grid with numbered placeholder cells carrying
 * markers, or with the first rows of the workbook. Save checks ranges, asks about undefined
 * settings, writes, and then copies WorkingDef back if the shared definition still holds the same
 * report. m_stored follows what has been written, and UnsavedEdits compares against it.
 */
#include "reports/frmTemplateSettings.h"

#include "common/DesktopService.h"
#include "common/ExcelSheets.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/UiServices.h"
#include "common/UnsavedEdits.h"
#include "common/workbook/Workbook.h"
#include "database/Preferences.h"
#include "reports/ReportRunState.h"
#include "reports/basExcelReport.h"
#include "reports/basTemplateSettings.h"

#include <QFileInfo>

#include <cmath>

namespace korvane {

namespace {

const QString kFail = QStringLiteral("Fail...");
const QString kSaveFailed = QStringLiteral("Parameter save failed.");

// The prompt, the text a picked cell gets and the marker the placeholder draws, per box.
struct InsertionText {
    const char* prompt;
    const char* picked;
    const char* marker;
};
// The position is the box index used throughout: 0 project name, 1 date, 2 revision, 3 fields, 4
// titles, 5 parts, 6 variant name, 7 variant revision. txbIns, LblBold and the settings arrays
// below use the same order, so a new entry has to be added to all of them.
const InsertionText kTexts[8] = {
    {"Please click a Cell to select location for Project name.", "Project", "Project Nm"},
    {"Please click a Cell to select location for Date.", "Date", "Date"},
    {"Please click a Cell to select location for Project Rev.", "Revision", "ProjectRev"},
    {"Please click a Cell to select location for Fields insertion.", "Fields", "Fields start"},
    {"Please click a Cell to select location for Column titles insertion..", "Titles", "Headers"},
    {"Please click a Cell to select location for Parts insertion.", "Parts", "Parts start"},
    {"Please click a Cell to select location for Variant name.", "Variant Nm", "Variant Nm"},
    {"Please click a Cell to select location for Variant name.", "Variant Rev", "Variant Rev"},
};

// Column first, while grid calls take the row first; swapping the two would still give a
// valid-looking cell.
QString CellForm(int column, int row) { return QString::number(column) + QLatin1Char(':') + QString::number(row); }

// "c:r" with two whole numbers; false for anything else ("0", "5", "a:1").
bool ParseCell(const QString& text, int& column, int& row)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    bool okC = false;
    bool okR = false;
    column = parts[0].toInt(&okC);
    row = parts[1].toInt(&okR);
    // Tells only that both halves are numbers. "0:0" and "-1:2" pass, so DrawMarkers and
    // ClearMarker check the bounds themselves.
    return okC && okR;
}

// Both an empty text and "0" count as not set.
bool Defined(const QString& cell) { return !cell.isEmpty() && cell != QLatin1String("0"); }

// Save's question for an undefined cell setting says how a cell is typed, and that a text typed
// in another form (a worksheet's "A1") was not taken.
QString CellQuestion(const QString& sentence, const QString& typed)
{
    QString text = sentence + QStringLiteral(" A cell is typed as column:row, 3:1 for the third column of the first row");
    // An empty box or "0" was simply not filled in. The remark is added for other text, such as
    // "A1".
    if (Defined(typed.trimmed()))
        text += QStringLiteral("; \"%1\" is not of that form").arg(typed.trimmed());
    return text + QLatin1Char('.');
}

// A width text that is a whole number from 0 up; -1 for anything else.
int WholeWidth(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Zero is a valid width, so failure needs a value of its own. " 80 " gives 80; "8.5" and a
    // number too large for an int give -1.
    return ok && value >= 0 ? value : -1;
}

// One setting Save writes, as the unsaved-edits question names it: its label and its value.
struct TemplateSettingText {
    // Doubles as the key by which TemplateSettingTextOf finds a setting, so labels must stay
    // unique.
    QString label;
    QString value;
};

QString Quoted(const QString& text) { return QStringLiteral("\"%1\"").arg(text); }
// Empty and "0" read the same here, so a change from one to the other does not count as an unsaved
// edit. RowText does the same for rows of 0 or less.
QString CellText(const QString& cell) { return Defined(cell) ? Quoted(cell) : QStringLiteral("not defined"); }
QString RowText(int row) { return row > 0 ? Quoted(QString::number(row)) : QStringLiteral("not defined"); }
QString OnOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

// The settings Save writes, with the labels of the window's boxes; the fields row only for a
// report that passes design fields.
QList<TemplateSettingText> TemplateSettingTexts(const ReportTemplateRec& t, bool inclFields)
{
    QList<TemplateSettingText> texts{
        {QStringLiteral("Excel template"), Quoted(t.TemplateFile)},
        {QStringLiteral("Project name cell"), CellText(t.ProjNmInsCell)},
        {QStringLiteral("Date cell"), CellText(t.DateInsCell)},
        {QStringLiteral("Revision cell"), CellText(t.RevInsCell)},
        {QStringLiteral("Titles row"), RowText(t.HeaderRow)},
        {QStringLiteral("Part row"), RowText(t.PartInsertionRow)},
        {QStringLiteral("Variant name cell"), CellText(t.VarNmInsCell)},
        {QStringLiteral("Variant Revision cell"), CellText(t.VarRevInsCell)},
        {QStringLiteral("Insert Rows"), OnOff(t.InsertRows)},
        {QStringLiteral("Autoformat"), OnOff(t.AutoFormat)},
        {QStringLiteral("Additional rows"), Quoted(QString::number(t.AddlRows))},
    };
    // Position 4 is right after "Revision cell" and before "Titles row"; adding a setting ahead of
    // it moves this place.
    if (inclFields)
        texts.insert(4, {QStringLiteral("Fields row"), RowText(t.FieldInsertionRow)});
    return texts;
}

TemplateSettingText TemplateSettingTextOf(const ReportTemplateRec& t, const QString& label)
{
    // Asks for the fields row in any case, so the stored side has an entry for each label the
    // edited side may hold.
    for (const TemplateSettingText& text : TemplateSettingTexts(t, true))
        if (text.label == label)
            return text;
    return {};
}

// The setting of column `column` (a TemplateSettingWrite's) taken from `saved` into `stored`.
void TakeWritten(ReportTemplateRec& stored, const ReportTemplateRec& saved, const QString& column)
{
    // The names must match those Save puts in its writes. A name not listed here changes nothing,
    // and that setting would go on being reported as unsaved.
    if (column == QLatin1String("TemplateFile"))
        stored.TemplateFile = saved.TemplateFile;
    else if (column == QLatin1String("ProjNmInsCell"))
        stored.ProjNmInsCell = saved.ProjNmInsCell;
    else if (column == QLatin1String("RevInsCell"))
        stored.RevInsCell = saved.RevInsCell;
    else if (column == QLatin1String("InsertRows"))
        stored.InsertRows = saved.InsertRows;
    else if (column == QLatin1String("HeaderRow"))
        stored.HeaderRow = saved.HeaderRow;
    else if (column == QLatin1String("ColTitlesInsertionRow"))
        stored.ColTitlesInsertionRow = saved.ColTitlesInsertionRow;
    else if (column == QLatin1String("DateInsCell"))
        stored.DateInsCell = saved.DateInsCell;
    else if (column == QLatin1String("PartInsertionRow"))
        stored.PartInsertionRow = saved.PartInsertionRow;
    else if (column == QLatin1String("FieldInsertionRow"))
        stored.FieldInsertionRow = saved.FieldInsertionRow;
    else if (column == QLatin1String("VarNmInsCell"))
        stored.VarNmInsCell = saved.VarNmInsCell;
    else if (column == QLatin1String("VarRevInsCell"))
        stored.VarRevInsCell = saved.VarRevInsCell;
    else if (column == QLatin1String("AddlRows"))
        stored.AddlRows = saved.AddlRows;
    else if (column == QLatin1String("AutoFormat"))
        stored.AutoFormat = saved.AutoFormat;
}

void FileNotFound()
{
    MsgBox(QStringLiteral("File not found. Please check the filename and retry"), MsgButtons::OK,
           QStringLiteral("No file?..."));
}

} // namespace

frmTemplateSettings::frmTemplateSettings(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmTemplateSettings"), parent), m_services(services)
{
}

int frmTemplateSettings::Width() const
{
    const int width = WholeWidth(txbW);
    // A text that is no valid width falls back to 60, so the grid can be filled whatever the box
    // holds; 0 is kept.
    return width < 0 ? 60 : width;
}

void frmTemplateSettings::Form_Load()
{
    lblTitle.clear();
    lblMsg.clear();
    const int stored = WholeWidth(GetPrefValue(QStringLiteral("ExTemplatePrevW")));
    // The box starts with a valid number even when the preference is empty or malformed.
    txbW = QString::number(stored < 0 ? 60 : stored);
    emit changed();
}

bool frmTemplateSettings::SetInitial(const QString& report)
{
    // Comes before any change: if the user keeps the unsaved edits of the former report, this
    // window still holds them untouched.
    if (!AskBeforeReplacing(this, QStringLiteral("the template of the report \"%1\"").arg(report)))
        return false;
    // Must be set before chkUseTemplate_Click below, which stores its value under this report
    // name.
    strCurrentReport = report;
    WorkingDef = EditReportDef();
    // The starting point for UnsavedEdits: right after opening, WorkingDef and m_stored agree.
    m_stored = WorkingDef.Template;
    const ReportTemplateRec& t = WorkingDef.Template;
    chkInsertRows = t.InsertRows;
    chkAutoFormat = t.AutoFormat;
    // A difference between box and report runs the full handler, which also stores the value,
    // clears the template box and refreshes the preview. Otherwise just the internal flag needs to
    // follow.
    if (chkUseTemplate != t.usetemplate)
        chkUseTemplate_Click(t.usetemplate);
    else
        blnUseTemplate = chkUseTemplate;
    const ReportTemplateRec& now = WorkingDef.Template;
    // The boxes are filled after that handler, since it clears the template box and may change the
    // template path.
    txbIns[0] = now.ProjNmInsCell;
    txbIns[2] = now.RevInsCell;
    txbIns[1] = now.DateInsCell;
    txbIns[3] = QString::number(now.FieldInsertionRow);
    txbIns[4] = QString::number(now.HeaderRow);
    txbIns[5] = QString::number(now.PartInsertionRow);
    txbIns[6] = now.VarNmInsCell;
    txbIns[7] = now.VarRevInsCell;
    txbTemplate = now.TemplateFile;
    txbAddlRows = QString::number(now.AddlRows);
    // The template box has to be filled by now: RefreshPreview prefers it to the definition, and a
    // path left from the former report would be previewed instead.
    RefreshPreview();
    m_caption = QStringLiteral("Template settings for report: \"") + report + QLatin1Char('"');
    emit changed();
    return true;
}

// ---- the preview

void frmTemplateSettings::RefreshPreview()
{
    if (!blnUseTemplate) {
        QList<QStringList> array;
        for (int r = 0; r < 31; ++r) {
            QStringList row;
            for (int c = 0; c < 16; ++c)
                row << CellForm(c + 1, r + 1);
            array << row;
        }
        PreviewArray = array;
        FillGridFrArray(array, Width());
        // Drawn after the fill, which resets the text and colour of all cells.
        DrawMarkers();
        emit changed();
        return;
    }
    // The workbook the user named in the box, else the report's template file.
    const QString file = txbTemplate.isEmpty() ? WorkingDef.Template.TemplateFile : txbTemplate;
    // The path must name an existing file and not a folder. On failure the grid and the setting
    // stay as they were.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        FileNotFound();
        return;
    }
    workbook::Workbook book;
    QString error;
    if (!book.open(file, error)) {
        MsgBox(error, MsgButtons::OK, QStringLiteral("kRV "));
        return;
    }
    if (!ExcelHasWorkbooks(&book))
        return;
    txbTemplate = QFileInfo(file).absoluteFilePath();
    // The cells are picked on this workbook: it is the template Save stores, so the report fills
    // them in the workbook the preview showed, not in the one the report named before.
    if (QFileInfo(file) != QFileInfo(WorkingDef.Template.TemplateFile))
        WorkingDef.Template.TemplateFile = txbTemplate;
    lblTitle = QStringLiteral("Connected to: ") + QFileInfo(file).fileName() + QStringLiteral(". Previewing 30 first rows.");
    lblMsg = QStringLiteral("Click one of the green fields above and then the insertion cell in the preview.");
    // The template's own cells are shown without markers, so its layout stays readable while cells
    // are picked.
    PreviewArray = ReadSheetBlockToArray(kPreviewRows, kPreviewColumns, &book);
    const int width = Width();
    FillGridFrArray(PreviewArray, width);
    int given = 0;
    // FillGridFrArray gives a width to new columns only; this call brings the older ones to the
    // same width. The width is taken as given, so nothing is stored and the key may be empty.
    SetGridColumnWidths(width, QString(), given, true);
    emit changed();
}

void frmTemplateSettings::FillGridFrArray(const QList<QStringList>& array, int width)
{
    // No data means no rows, but the columns and their widths stay for the next fill.
    if (array.isEmpty()) {
        vbG.SetSize(0, vbG.Columns());
        return;
    }
    const int rows = int(array.size());
    // Rows may differ in length, so the longest one decides how many columns are needed.
    int columns = 0;
    for (const QStringList& row : array)
        columns = std::max(columns, int(row.size()));
    const int had = vbG.Columns();
    // Columns are added, never removed.
    vbG.SetSize(rows, std::max(had, columns));
    // Starts at the former count: columns that were already there keep the width they have.
    for (int c = had; c < columns; ++c)
        vbG.SetColumnWidth(c, width);
    for (int r = 0; r < vbG.Rows(); ++r) {
        for (int c = 0; c < vbG.Columns(); ++c) {
            // value() gives an empty text past a row's end, which pads short rows and blanks
            // columns left over from a wider fill.
            vbG.SetCellText(r, c, array[r].value(c));
            vbG.SetCellBackColor(r, c, -1);
            vbG.SetCellAlign(r, c, c > 0 ? 1 : 0);
            // An old selection would be taken by vbG_Click as the cell just picked.
            vbG.SetCellSelected(r, c, false);
        }
    }
}

// With asGiven the change is itself the new width. Otherwise it is added to the first column's
// width and the result stored under the key: 60 with -10 gives 50. All columns then get that one
// width.
bool frmTemplateSettings::SetGridColumnWidths(int change, const QString& key, int& width, bool asGiven)
{
    int w = change;
    if (!asGiven) {
        // There is no width to start from, so the result is false and the callers leave their box
        // alone.
        if (vbG.Columns() == 0)
            return false;
        w = vbG.ColumnWidth(0) + change;
        // Only a negative result is replaced: 5 less 10 becomes 10, while 10 less 10 stays 0.
        if (w < 0)
            w = 10;
        SaveRegSetting(key, QString::number(w));
    }
    width = w;
    for (int c = 0; c < vbG.Columns(); ++c)
        vbG.SetColumnWidth(c, w);
    return true;
}

// The stored settings as markers on the placeholder. A setting that is not defined, malformed or
// outside the grid is skipped; the others are still drawn.
void frmTemplateSettings::DrawMarkers()
{
    const ReportTemplateRec& t = WorkingDef.Template;
    const auto mark = [this](int row, int column, const QString& text) {
        // Settings count from 1 and the grid from 0. The test also drops row 0, which stands for a
        // setting that is not defined.
        if (row < 1 || column < 1 || row > vbG.Rows() || column > vbG.Columns())
            return;
        vbG.SetCellText(row - 1, column - 1, text);
        vbG.SetCellBackColor(row - 1, column - 1, kLightGreen);
    };
    // Each setting carries its index into kTexts, because this order differs from that of the
    // boxes.
    const std::pair<const QString*, int> cells[] = {
        {&t.ProjNmInsCell, 0}, {&t.RevInsCell, 2}, {&t.DateInsCell, 1}, {&t.VarNmInsCell, 6}, {&t.VarRevInsCell, 7}};
    for (const auto& [value, index] : cells) {
        int column = 0;
        int row = 0;
        if (!value->isEmpty() && ParseCell(*value, column, row))
            mark(row, column, QLatin1String(kTexts[index].marker));
    }
    // The order decides who is seen when rows coincide, as the later marker overwrites the
    // earlier. Titles and header normally share a row, which then shows the header's marker.
    const std::pair<int, const char*> rows[] = {{t.ColTitlesInsertionRow, "Titles row"},
                                                {t.FieldInsertionRow, kTexts[3].marker},
                                                {t.HeaderRow, kTexts[4].marker},
                                                {t.PartInsertionRow, kTexts[5].marker}};
    // Row settings have no column, so their markers stand in the first one, where ClearMarker
    // looks for them.
    for (const auto& [row, text] : rows)
        mark(row, 1, QLatin1String(text));
}

// Takes either a cell or a lone row number and restores the placeholder's address text. "3:1"
// resets the third cell of the first row; "5" resets the first cell of row 5, which reads "1:5"
// again.
void frmTemplateSettings::ClearMarker(const QString& previous)
{
    if (previous.isEmpty())
        return;
    int column = 0;
    int row = 0;
    if (previous.contains(QLatin1Char(':'))) {
        if (!ParseCell(previous, column, row))
            return;
    } else {
        bool ok = false;
        row = previous.toInt(&ok);
        column = 1;
        if (!ok)
            return;
    }
    // A former setting of "0" is turned away here, as is a marker beyond the grid that was not
    // drawn in the first place.
    if (row < 1 || column < 1 || row > vbG.Rows() || column > vbG.Columns())
        return;
    vbG.SetCellBackColor(row - 1, column - 1, kWhite);
    vbG.SetCellText(row - 1, column - 1, CellForm(column, row));
}

// ---- picking

void frmTemplateSettings::txbIns_Click(int index)
{
    if (index < 0 || index > 7)
        return;
    // Decides which setting the next click in the grid fills.
    intActive = index;
    lblMsg = QLatin1String(kTexts[index].prompt);
    lblMsgBold = true;
    // All labels are reset first, so that just the active one is bold.
    LblBold.fill(false);
    LblBold[size_t(index)] = true;
    emit changed();
}

void frmTemplateSettings::txbIns_Change(int index, const QString& text)
{
    if (index < 0 || index > 7)
        return;
    // The box keeps the text exactly as typed, while the setting takes its parsed form. Text that
    // cannot be used leaves the setting undefined, and Save can still quote it from the box.
    txbIns[size_t(index)] = text;
    ReportTemplateRec& t = WorkingDef.Template;
    const QString typed = text.trimmed();
    QStringList previous;
    if (index == 3 || index == 4 || index == 5) {
        int& setting = index == 3 ? t.FieldInsertionRow : index == 4 ? t.HeaderRow : t.PartInsertionRow;
        // Noted before the setting is overwritten, since its old marker can be found by the old
        // value alone.
        previous << QString::number(setting);
        bool ok = false;
        const int row = typed.toInt(&ok);
        // "7" gives 7; "-2", "x" and an empty text give 0, which means not defined.
        setting = ok && row > 0 ? row : 0;
        // The titles row is one setting for the headers and the column titles.
        if (index == 4) {
            previous << QString::number(t.ColTitlesInsertionRow);
            t.ColTitlesInsertionRow = setting;
        }
    } else {
        // The null entries belong to the row settings 3 to 5, which the branch above has already
        // handled.
        QString* settings[8] = {&t.ProjNmInsCell, &t.DateInsCell, &t.RevInsCell, nullptr, nullptr, nullptr,
                                &t.VarNmInsCell, &t.VarRevInsCell};
        previous << *settings[index];
        int row = 0;
        int column = 0;
        // This parser returns the row before the column, the reverse of ParseCell, and CellForm
        // then puts the column first again.
        const bool cell = ParseCellAddress(typed, row, column) && row > 0 && column > 0;
        *settings[index] = cell ? CellForm(column, row) : QString();
    }
    // The placeholder moves the setting's marker; a template's own cells are left as they are.
    if (!blnUseTemplate) {
        for (const QString& old : previous)
            ClearMarker(old);
        // All markers are drawn again, not just the changed one: clearing the old cell may have
        // wiped the marker of another setting that shares it.
        DrawMarkers();
    }
    emit changed();
}

void frmTemplateSettings::vbG_Click()
{
    int row = -1;
    int column = -1;
    // Takes the first selected cell, row by row from the top; once a row is found the outer loop
    // ends as well.
    for (int r = 0; r < vbG.Rows() && row < 0; ++r) {
        for (int c = 0; c < vbG.Columns(); ++c) {
            if (vbG.CellSelected(r, c)) {
                row = r + 1;
                column = c + 1;
                break;
            }
        }
    }
    if (row < 0)
        return;
    ReportTemplateRec& t = WorkingDef.Template;
    const int i = intActive;
    const QString picked = QLatin1String(kTexts[i].picked);
    if (i == 0 || i == 1 || i == 2 || i == 6 || i == 7) {
        QString* settings[8] = {&t.ProjNmInsCell, &t.DateInsCell, &t.RevInsCell, nullptr, nullptr, nullptr,
                                &t.VarNmInsCell, &t.VarRevInsCell};
        const QString cell = CellForm(column, row);
        txbIns[size_t(i)] = cell;
        // Clears the old place before the new text is written. In the other order, picking the
        // same cell again would wipe the text just put there.
        ClearMarker(*settings[i]);
        *settings[i] = cell;
        vbG.SetCellText(row - 1, column - 1, picked);
        vbG.SetCellBackColor(row - 1, column - 1, kLightGreen);
    } else {
        int& setting = i == 3 ? t.FieldInsertionRow : i == 4 ? t.HeaderRow : t.PartInsertionRow;
        // Fields, titles and parts are rows, so the clicked column is not stored.
        txbIns[size_t(i)] = QString::number(row);
        // An undefined part row passes an empty text, which ClearMarker ignores.
        if (setting > 0 || i == 5)
            ClearMarker(setting > 0 ? QString::number(setting) : QString());
        setting = row;
        // Titles and headers share one row, as in txbIns_Change, so both settings move together.
        if (i == 4)
            t.ColTitlesInsertionRow = row;
        vbG.SetCellText(row - 1, column - 1, picked);
        vbG.SetCellBackColor(row - 1, 0, kLightGreen);
    }
    emit changed();
}

// ---- options

void frmTemplateSettings::chkUseTemplate_Click(bool on)
{
    chkUseTemplate = on;
    blnUseTemplate = on;
    // Written straight away and not left to Save, so cancelling or failing a later Save does not
    // take this choice back.
    if (!SetTemplateSetting(strCurrentReport, QStringLiteral("usetemplate"), on ? QStringLiteral("True") : QStringLiteral("False"),
                            true)) {
        MsgBox(kSaveFailed, MsgButtons::OK, kFail);
        emit changed();
        return;
    }
    WorkingDef.Template.usetemplate = on;
    // With the box empty, RefreshPreview falls back to the template file named in the report's
    // definition.
    txbTemplate.clear();
    RefreshPreview();
    emit changed();
}

void frmTemplateSettings::chkInsertRows_Click(bool on)
{
    // Changes the working copy; the value reaches the store with Save, and then only if a part row
    // is defined.
    chkInsertRows = on;
    WorkingDef.Template.InsertRows = on;
}

void frmTemplateSettings::chkAutoFormat_Click(bool on)
{
    chkAutoFormat = on;
    WorkingDef.Template.AutoFormat = on;
}

void frmTemplateSettings::txbAddlRows_Change(const QString& text)
{
    txbAddlRows = text;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Halves go to the even number.
    const double rounded = ok ? std::nearbyint(value) : 0.0;
    // The range is tested after rounding: 32767.4 is accepted as 32767, while 32767.5 becomes
    // 32768 and is refused. Refused text sets both the setting and the box to 0; accepted text
    // such as "2.5" stays in the box while the setting is 2.
    if (!ok || rounded < -32768.0 || rounded > 32767.0) {
        WorkingDef.Template.AddlRows = 0;
        txbAddlRows = QStringLiteral("0");
    } else {
        WorkingDef.Template.AddlRows = int(rounded);
    }
    emit changed();
}

// ---- the template file

void frmTemplateSettings::cmdBrowse_Click()
{
    if (!m_services.fileDialogs)
        return;
    const std::optional<QString> chosen = m_services.fileDialogs->OpenFileName(
        QString(), QStringLiteral("Pick the Excel file"),
        {{QStringLiteral("Excel  files (*.xlsx *.xlsm)"), QStringLiteral("*.xlsx *.xlsm")}}, false);
    // A cancelled dialog and an empty name both leave the current template in place.
    if (!chosen || chosen->isEmpty())
        return;
    // Fills the box only. The definition takes the file over when it is previewed with the
    // template in use, or opened.
    txbTemplate = *chosen;
    CurrentRun().strExcelSourceWorkbook = *chosen;
    emit changed();
}

void frmTemplateSettings::cmdOpenFile_Click()
{
    if (txbTemplate.isEmpty()) {
        FileNotFound();
        return;
    }
    // Opening a file makes it the template setting too, without a preview.
    WorkingDef.Template.TemplateFile = txbTemplate;
    CurrentRun().strExcelSourceWorkbook = txbTemplate;
    if (!OpenFileIfExists(txbTemplate))
        FileNotFound();
    emit changed();
}

bool frmTemplateSettings::OpenFileIfExists(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    if (IDesktopService* desktop = DesktopService())
        OpenWithDefaultProgramOrSay(desktop, path);
    // The result tells that the file exists, not that a program opened it; without a desktop
    // service it is true as well.
    return true;
}

void frmTemplateSettings::cmdPreview_Click() { RefreshPreview(); }

void frmTemplateSettings::cmdDecreaseW_Click()
{
    int width = 0;
    // The box follows only when the grid has columns to resize; otherwise it keeps its text.
    if (SetGridColumnWidths(-10, QStringLiteral("vbgLinkExcelW"), width, false))
        txbW = QString::number(width);
    emit changed();
}

void frmTemplateSettings::cmdIncreaseW_Click()
{
    int width = 0;
    if (SetGridColumnWidths(10, QStringLiteral("vbgLinkExcelW"), width, false))
        txbW = QString::number(width);
    emit changed();
}

// ---- Save and Close

bool frmTemplateSettings::Save()
{
    const ReportTemplateRec& t = WorkingDef.Template;
    // A row or cell beyond the worksheet could never be written: nothing is stored.
    if (const QStringList outside = TemplateSettingsOutOfRange(t); !outside.isEmpty()) {
        MsgBox(QStringLiteral("These template settings lie outside a worksheet:\r\n") + outside.join(QStringLiteral("\r\n")) +
                   QStringLiteral("\r\nPlease correct them and retry."),
               MsgButtons::OK, QStringLiteral("Invalid template setting..."));
        return false;
    }
    // Collected first and written in one call at the end, so a Cancel at a late question leaves
    // the store as it was.
    QList<TemplateSettingWrite> writes;
    // Every question first; Cancel ends Save before anything is written.
    const auto ask = [](const QString& sentence) {
        return MsgBox(sentence + QStringLiteral("\r\nClick OK to continue or Cancel to interrupt"), MsgButtons::OKCancel,
                      QStringLiteral("Missing definition...")) != MsgAnswer::Cancel;
    };
    const auto number = [](int n) { return QString::number(n); };
    const auto flag = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };

    // Queued without a condition, even when empty. The list therefore has a first entry, which the
    // failure message below relies on.
    writes.append({QStringLiteral("TemplateFile"), t.TemplateFile, false, kSaveFailed});
    // The pattern for the settings that follow: a defined one is queued, an undefined one is asked
    // about. OK goes on without queuing it, so the store keeps its former value; Cancel ends Save.
    if (Defined(t.ProjNmInsCell))
        writes.append({QStringLiteral("ProjNmInsCell"), t.ProjNmInsCell, false, kSaveFailed});
    else if (!ask(CellQuestion(QStringLiteral("Please define a column and row value for Project name insertion cell."),
                               txbIns[0])))
        return false;
    if (Defined(t.RevInsCell))
        writes.append({QStringLiteral("RevInsCell"), t.RevInsCell, false, kSaveFailed});
    else if (!ask(CellQuestion(QStringLiteral("Please define a column and row value for Project Revision  insertion cell."),
                               txbIns[2])))
        return false;
    // Inserting rows has a meaning only with a part row, so the flag is stored just in that case.
    // The row itself is queued further down and, if undefined, asked about there again.
    if (t.PartInsertionRow != 0)
        writes.append({QStringLiteral("InsertRows"), flag(t.InsertRows), true, QStringLiteral("Parameter save failed. (Insert Rows)")});
    else if (!ask(QStringLiteral("Please define a row value (greater than 0) for Part insertion cell.")))
        return false;
    if (t.HeaderRow != 0) {
        // Both title settings are written together, since the window edits them as one.
        writes.append({QStringLiteral("HeaderRow"), number(t.HeaderRow), false, kSaveFailed});
        writes.append({QStringLiteral("ColTitlesInsertionRow"), number(t.ColTitlesInsertionRow), false,
                       QStringLiteral("Parameter save failed. Titles insertion row")});
    } else if (!ask(QStringLiteral("Please define a row value (greater than 0) for Titles insertion row."))) {
        return false;
    }
    if (Defined(t.DateInsCell))
        writes.append({QStringLiteral("DateInsCell"), t.DateInsCell, false,
                       QStringLiteral("Parameter  save failed. ('Date insertion cell')")});
    else if (!ask(CellQuestion(QStringLiteral("Please define a row value (greater than 0) for Date insertion cell."),
                               txbIns[1])))
        return false;
    if (t.PartInsertionRow > 0)
        writes.append({QStringLiteral("PartInsertionRow"), number(t.PartInsertionRow), false,
                       QStringLiteral("Parameter save failed. (Part insertion row)")});
    else if (!ask(QStringLiteral("Please define a row value (greater than 0) for Part insertion row.")))
        return false;
    // A report without design fields has no use for a fields row, so it is neither written nor
    // asked about.
    if (WorkingDef.InclFields) {
        if (t.FieldInsertionRow > 0)
            writes.append({QStringLiteral("FieldInsertionRow"), number(t.FieldInsertionRow), false,
                           QStringLiteral("Parameter save failed. (Fields insertion row)")});
        else if (!ask(QStringLiteral("Please define a row value (greater than 0) for Fields insertion row.")))
            return false;
    }
    if (Defined(t.VarNmInsCell))
        writes.append({QStringLiteral("VarNmInsCell"), t.VarNmInsCell, false, kSaveFailed});
    else if (!ask(CellQuestion(QStringLiteral("Please define a column and row value for Variant name insertion cell."),
                               txbIns[6])))
        return false;
    if (Defined(t.VarRevInsCell))
        writes.append({QStringLiteral("VarRevInsCell"), t.VarRevInsCell, false, kSaveFailed});
    else if (!ask(CellQuestion(QStringLiteral("Please define a column and row value for Variant Revision insertion cell."),
                               txbIns[7])))
        return false;
    // Has no undefined state: 0 additional rows is a proper value and is written like any other.
    writes.append({QStringLiteral("AddlRows"), number(t.AddlRows), false, kSaveFailed});
    writes.append({QStringLiteral("AutoFormat"), flag(t.AutoFormat), true, kSaveFailed});

    int failed = -1;
    if (!WriteTemplateSettings(strCurrentReport, writes, &failed)) {
        // The failing write supplies its own message. If no index was reported it is still -1, and
        // value() falls back to the first entry's text.
        MsgBox(writes.value(failed, writes.first()).FailText, MsgButtons::OK, kFail);
        // m_stored is left alone, so the edits go on counting as unsaved.
        return false;
    }
    // What is stored now: the settings written; one left undefined at its question keeps what was
    // stored before.
    for (const TemplateSettingWrite& write : writes)
        TakeWritten(m_stored, t, write.Column);
    // The Builder's definition is replaced only while it still holds this report: on another
    // report it would store that report's options under this one's name.
    if (EditReportDef().ID_SettingName.compare(strCurrentReport, Qt::CaseInsensitive) == 0)
        EditReportDef() = WorkingDef;
    emit changed();
    return true;
}

// Builds the sentence for the unsaved-edits question by comparing the settings as texts, label by
// label. An empty result means nothing is unsaved.
QString frmTemplateSettings::UnsavedEdits() const
{
    QStringList changed;
    for (const TemplateSettingText& setting : TemplateSettingTexts(WorkingDef.Template, WorkingDef.InclFields)) {
        const TemplateSettingText stored = TemplateSettingTextOf(m_stored, setting.label);
        // A setting cleared by the user and passed over with OK in Save still differs from the
        // stored one, and so is named here again.
        if (setting.value != stored.value)
            changed << setting.label + QLatin1Char(' ') + setting.value;
    }
    if (changed.isEmpty())
        return {};
    return QStringLiteral("The Template Settings window holds settings of the report \"%1\" that are not saved: %2.")
        .arg(strCurrentReport, changed.join(QStringLiteral(", ")));
}

// False after a Cancel, a setting out of range or a failed write, which tells the caller that the
// edits are still unsaved.
bool frmTemplateSettings::SaveUnsavedEdits() { return Save(); }

void frmTemplateSettings::cmdClose_Click()
{
    // Hides the window and leaves WorkingDef as it is; the builder is shown again if it can be
    // found.
    Hide();
    if (Form* builder = Windows().Find(QStringLiteral("frmReportBuilder")))
        builder->Show();
}

} // namespace korvane
