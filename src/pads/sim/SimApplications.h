#pragma once
// PADS Logic and PADS Layout as the simulated session gives them. An application object is a
// view of the session file: every member reads the file, so it always answers for the
// application as it runs now.

#include "pads/PadsApplications.h"
#include "pads/sim/PadsSession.h"

#include <QString>

#include <memory>

namespace korvane {

// The LIB rows of an application's INI "[Library_List]", in search order.
struct SimLibraryRow {
    QString name;
    QString folder; // without a trailing separator, "/" between its parts
};
QList<SimLibraryRow> ReadLibraryRows(const QString& iniFile);

// `key` of "[section]" in an INI file, both ignoring case; the default when either is absent.
QString ReadIniSetting(const QString& iniFile, const QString& section, const QString& key, const QString& defaultValue);

// PADS's open of a design over one with unsaved changes: it asks "Save changes to <file>?"
// (Yes, No, Cancel; titled with the application's name) through the message box service, then
// saves them, discards them or keeps the design open (18, nothing changed). With no message box
// service there is no one to ask: the open is refused with 18, nothing changed. An open over a
// design without changes, or of a file the application refuses, asks nothing.
PadsStatus OpenAskingAboutUnsavedEdits(PadsSession& session, PadsApp app, const QString& path);

// Appends one line to the macro log beside the session file.
void AppendMacroLog(const QString& sessionFile, const QString& line);

// The state of one macro run that its statements share.
struct SimMacroRun {
    QString outcome = QStringLiteral("logged"); // logged with the statement
    bool editorOpen = false;
    QString library; // the library filter of the item dialog
    QString item;    // the item name typed into the dialog
    QString found;   // the item the dialog found in a library
    QString pdfFile; // set while the PDF dialog is open
};

// What PADS Logic and PADS Layout answer alike.
template <class Interface>
class SimApplication : public Interface {
public:
    SimApplication(const QString& sessionFile, PadsApp app) : m_session(sessionFile), m_app(app) {}

    QString Name() const override { return PadsSession::AppName(m_app); }
    QString Caption() const override { return m_session.MainWindowTitle(m_app); }
    QString FullName() const override
    {
        return state().programFolder() + QLatin1Char('/') + PadsSession::ProgramFileName(m_app);
    }
    QString Version() const override { return state().version(); }
    QString DefaultSystemPath() const override { return state().iniFolder(); }
    QString DefaultFilePath() const override { return state().fileFolder(); }
    bool Visible() const override { return state().Visible; }
    void SetVisible(bool visible) override
    {
        m_session.Update(m_app, [visible](PadsAppState& s) {
            s.Visible = visible;
            return PadsStatus::Success();
        });
    }
    void BringToFront() override { SetVisible(true); }
    QString GetIniSetting(const QString& section, const QString& key, const QString& defaultValue) const override
    {
        return ReadIniSetting(IniFile(), section, key, defaultValue);
    }
    std::shared_ptr<IPadsLibraries> Libraries() override;
    PadsStatus ExportLibraryItems(const QString& path, const IPadsLibraryItems& items) override;
    PadsStatus CreateLibrary(const QString& path, bool replace) override;
    PadsStatus RunMacro(const QString& path, const QString& macroName) override;

    QString IniFile() const { return state().iniFolder() + QLatin1Char('/') + PadsSession::IniFileName(m_app); }

protected:
    PadsAppState state() const { return m_session.State(m_app); }
    // Runs one statement (blanks trimmed) of a macro; a failure stops the macro. Statements the
    // application does not know are only logged.
    virtual PadsStatus RunMacroStatement(const QString& statement, SimMacroRun& run)
    {
        Q_UNUSED(statement);
        Q_UNUSED(run);
        return PadsStatus::Success();
    }

    PadsSession m_session;
    PadsApp m_app;
};

class SimLogicApplication : public SimApplication<ILogicApplication> {
public:
    explicit SimLogicApplication(const QString& sessionFile) : SimApplication(sessionFile, PadsApp::Logic) {}

    PadsStatus OpenDocument(const QString& path) override;
    std::shared_ptr<ILogicDocument> ActiveDocument() override;
    void StartPlacement(const QString& partType) override;
    PadsStatus DrawDecals(const QString& partType, QImage* schImage, QImage* pcbImage) override;
    PadsStatus DrawPcbDecal(const QString& decal, QImage* pcbImage) override;

protected:
    // The part-editor steps (the editor, the part-type dialog of the libraries and its Ok) and the
    // PDF dialog that prints the open design.
    PadsStatus RunMacroStatement(const QString& statement, SimMacroRun& run) override;
};

class SimLayoutApplication : public SimApplication<ILayoutApplication> {
public:
    explicit SimLayoutApplication(const QString& sessionFile) : SimApplication(sessionFile, PadsApp::Layout) {}

    PadsStatus OpenDocument(const QString& path) override;
    std::shared_ptr<ILayoutDocument> ActiveDocument() override;
    std::shared_ptr<ILayoutApplication> Application() override
    {
        return std::make_shared<SimLayoutApplication>(m_session.SessionFile());
    }
    // Runs the decal-editor steps of a macro; every other statement is only logged.
    PadsStatus RunMacro(const QString& path, const QString& macroName) override;
};

extern template class SimApplication<ILogicApplication>;
extern template class SimApplication<ILayoutApplication>;

} // namespace korvane
