#pragma once
// An .xlsx/.xlsm workbook held in memory: its package, its sheets and its styles. Opening and
// saving keep every part the layer did not change exactly as it was.

#include "common/workbook/StyleSheet.h"
#include "common/workbook/TextArena.h"
#include "common/workbook/Worksheet.h"
#include "common/workbook/XlsxPackage.h"

#include <QDateTime>
#include <QDomDocument>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace korvane::workbook {

class Workbook {
public:
    // A new workbook with one empty worksheet "Sheet1", which is the active sheet.
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Replaces this workbook with the file's; false with a message that names the file.
    bool open(const QString& path, QString& error);
    // Writes the workbook through a temporary file in the target folder, setting the last save
    // time to now. The file it was opened from is not touched unless it is the target.
    bool save(const QString& path, QString& error);

    QString name() const;     // file name of the loaded or last saved file, empty for a new one
    QString fullPath() const; // its full path

    QStringList sheetNames() const; // worksheets only, in tab order
    int sheetCount() const { return int(sheets_.size()); }
    Worksheet* sheet(const QString& name);
    Worksheet* sheetAt(int index);
    // The sheet of the active tab, else the first worksheet; null when there is none.
    Worksheet* activeSheet();

    // The "modified" document property; nullopt when missing or unreadable.
    std::optional<QDateTime> lastSaveTime() const;
    bool uses1904Dates() const { return date1904_; }

    StyleSheet& styles() { return styles_; }
    const StyleSheet& styles() const { return styles_; }

private:
    friend class Worksheet;

    struct SheetEntry {
        QString name;
        QString partName;
        std::unique_ptr<Worksheet> sheet; // parsed on first use
    };

    bool loadPackage(QString& error);
    Worksheet* loaded(SheetEntry& entry);
    QString sharedString(int index) const;
    void markFormulasWritten() { fullCalc_ = true; }
    void shiftDefinedNames(const QString& sheetName, int atRow, int count);
    QString what(const QString& part) const;
    void setCoreModified(const QDateTime& utc);
    void dropCalcChain();

    XlsxPackage package_;
    QString path_;
    QDomDocument workbookXml_;
    QString workbookPart_;
    StyleSheet styles_;
    QString stylesPart_;
    TextArena sharedTexts_;
    std::vector<quint64> sharedStrings_; // handles into sharedTexts_
    std::vector<SheetEntry> sheets_;
    int activeTab_ = 0;
    bool date1904_ = false;
    bool fullCalc_ = false;
    bool workbookDirty_ = false;
    QString loadError_; // a sheet that failed to parse on first use
};

// Saves the workbook to `path`, or to a new file in the temporary folder when `path` is empty,
// then opens it with the default program through the desktop service. The path written is
// returned in `savedPath` (set as soon as the file is written, even when opening fails). A desktop
// that refuses the file is said in a box here (OpenWithDefaultProgramOrSay): a caller tells the
// user only of a failed save, when `savedPath` is empty; `error` says what failed either way.
bool ShowWorkbookToUser(Workbook& book, const QString& path, QString& savedPath, QString& error);

} // namespace korvane::workbook
