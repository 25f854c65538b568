#pragma once
// The window protocol: every window's headless logic is a Form registered under the window's name
// in load order. A window that opens another stores itself in the other's frmCaller; when the
// other closes it shows frmCaller again while IsFormValid says it still stands, and otherwise
// ends the run through UnloadAllForms.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

namespace korvane {


class Form : public QObject {
    Q_OBJECT
public:
    explicit Form(const QString& name, QObject* parent = nullptr);

    // The window's name ("Main", "frmPartFinder"), compared exactly.
    const QString& Name() const { return m_name; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Registered and not unloaded since.
    bool IsLoaded() const { return m_loaded; }
    // Kept above other windows; the view turns it into Qt::WindowStaysOnTopHint.
    bool Topmost() const { return m_topmost; }
    void SetTopmost(bool on);
    // Asks the view to raise the window and give it the focus ("focus to it").
    void SetFocus() { emit focusRequested(); }

    // The window to show again when this one closes.
    QPointer<Form> frmCaller;

    // Runs when the window is unloaded, before it leaves the list (IsLoaded is already false, so
    // a reference to it no longer counts as valid).
    virtual void Form_Unload() {}
    // Runs each time the window protocol shows the window: after Show() made a hidden window
    // visible, once control is back in the event loop, while the window is still loaded and
    // visible. Several shows before that run it once. Qt's own activation and focus changes are no
    // such event (every closed message box would run it again).
    virtual void Form_Activate() {}

    // Edits the user made in this window that are not stored, said whole in the words of the
    // question asked before they would be lost ("The Variant Manager holds ..."); empty while
    // everything the window shows is stored. Asked by AskAboutUnsavedEdits (common/UnsavedEdits.h)
    // before the window is unloaded or the run ends.
    virtual QString UnsavedEdits() const { return {}; }
    // Stores those edits as the window's own Save does. False when they are not stored (a refused
    // write, a question or a wait the user cancelled: the window has said so), and they stay.
    virtual bool SaveUnsavedEdits() { return true; }

signals:
    // The window's state changed: the view redraws.
    void changed();
    // The window was unloaded: the view closes. The Form is deleted once control returns to the
    // event loop.
    void unloaded();
    // SetFocus was called: the view raises and activates its window.
    void focusRequested();
    // Show() made the hidden window visible; the registry runs Form_Activate.
    void shown();

private:
    friend class WindowRegistry;
    QString m_name;
    bool m_visible = false;
    bool m_loaded = false;
    bool m_topmost = false;
    bool m_activationPending = false;
};

class WindowRegistry : public QObject {
    Q_OBJECT
public:
    explicit WindowRegistry(QObject* parent = nullptr);

    // Registers a window as the last loaded one and takes it over.
    Form* Load(Form* form);
    // Runs the window's Form_Unload, takes it off the list and deletes it later. Unloading "Main",
    // or the last window, ends the run.
    void Unload(Form* form);
    const QList<Form*>& Forms() const { return m_forms; }
    // The first loaded window of exactly that name, or nullptr.
    Form* Find(const QString& name) const;

    // What UnloadAllForms releases before it unloads the windows (the part browser's result set,
    // the back end's handles), in the order registered. Returns an id for RemoveReleaseStep.
    int AddReleaseStep(std::function<void()> step);
    void RemoveReleaseStep(int id);
    // What ending the run does before the event loop quits (closing the back end).
    int AddEndRunStep(std::function<void()> step);
    void RemoveEndRunStep(int id);

    // The shut-down: asks about the windows' unsaved edits (AskAboutUnsavedEdits, unless the
    // caller has `asked` already), then the release steps, then every window in load order. False,
    // with nothing released or unloaded, when the user kept the program open. Inside another
    // UnloadAllForms (a window's unload that ends the run) nothing is asked again.
    bool UnloadAllForms(bool asked = false);
    // Whether the run may end now: asks about the windows' unsaved edits as UnloadAllForms does,
    // nothing while the run is ending already. For a caller that lets go of something shared
    // before it ends the run with UnloadAllForms(true).
    bool MayEndRun();
    // Runs the end-run steps once and quits the event loop.
    void EndRun();
    bool RunEnded() const { return m_runEnded; }

private:
    void ScheduleActivation(Form* form);
    struct Step {
        int id;
        std::function<void()> run;
    };
    QList<Form*> m_forms;
    QList<Step> m_releaseSteps;
    QList<Step> m_endRunSteps;
    int m_nextId = 1;
    int m_unloadAllDepth = 0;
    bool m_endPending = false;
    bool m_runEnded = false;
};

// The registry of the run (or the test).
WindowRegistry& Windows();
// Installs a registry and returns the one it replaces; nullptr returns to the run's own.
WindowRegistry* SetWindowRegistry(WindowRegistry* registry);

// The Visible state of the first loaded window of exactly that name; false when none is loaded.
bool isFormLoaded(const QString& name);
// True while the reference holds a loaded window.
bool IsFormValid(const QPointer<Form>& ref);
bool IsFormRefValid(const QPointer<Form>& ref);
// The run's shut-down (WindowRegistry::UnloadAllForms); false when the user kept the program open.
bool UnloadAllForms(bool asked = false);
// Moves the window into or out of the topmost band; position and size stay. Returns 0.
qint32 SetWindowTopmost(Form* form, bool topmost, qint32 x, qint32 y);

// The value of a control or field as text; "" for Null or a value that has no text form.
QString GetDefaultPropText(const QVariant& value);
// The value as a 32-bit whole number; false (and `value` untouched) for Null, empty or
// non-numeric text and overflow. Text is read in the default locale's notation only.
bool TryGetDefaultPropLong(const QVariant& property, qint32& value);
// The value as TryGetDefaultPropLong reads it; 0 when it cannot be read.
qint32 GetObjDefaultLng(const QVariant& property);


} // namespace korvane
