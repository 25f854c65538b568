#pragma once
// The window "Duplicate library item checks" without its view: four kind boxes, the check that
// reads the item names of every library of PADS Logic and lists the names held by more than one,
// and the report as a text file or a workbook.

#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "library/manage/LibDupCheck.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class frmDupCheck : public Form {
    Q_OBJECT
public:
    frmDupCheck();

    // The kind boxes chkItms(0..3): part types, gates, decals, lines.
    static constexpr int kKinds = 4;
    static const char* const kCaptions[kKinds];
    // What each kind box says while its kind is being checked.
    static const char* const kRunningCaptions[kKinds];

    void Form_Load();
    // Any kind box: the results go and "Report" is disabled.
    void chkItms_Click(int index);
    void cmdCheck_Click();
    void cmdWrite_Click();
    void cmdClose_Click();
    // The window's size in pixels after the minimum; the list's height follows.
    void Form_Resize(int width, int height);

    // ---- state
    bool chkItms[kKinds] = {false, false, false, false};
    QString chkItmsCaption[kKinds];
    QStringList lstVHeaders;        // "Item", "Value" at load; "Item", "Libraries" with results
    QList<QStringList> lstV;        // rows
    int lstVBoldRow = -1;           // the library being read
    QString Label1;
    bool Label1Visible = false;
    ProgressState prgbar;
    bool prgbarVisible = false;
    bool optTxt = true;             // "Text file"; false: "Excel"
    bool cmdWriteEnabled = false;
    QList<DupItemRec> results;
    bool blnNoEnd = false;
    int formWidth = 0, formHeight = 0, lstVHeight = 0;

    // The least size of the window, and what the list leaves of the window's height.
    static constexpr int kMinSize = 267;     // 4000 twips
    static constexpr int kListMargin = 67;   // 1000 twips

private:
    void ShowLibraryNames();
};

} // namespace korvane
