#include "common/WindowRegistry.h"

#include "common/MainWindowApi.h"
#include "common/UnsavedEdits.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>
#include <limits>

namespace korvane {

Form::Form(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}

void Form::SetVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit changed();
    // A view that hid the window again on `changed` has the last word: no activation then.
    if (visible && m_visible)
        emit shown();
}

void Form::SetTopmost(bool on)
{
    if (m_topmost == on)
        return;
    m_topmost = on;
    emit changed();
}

WindowRegistry::WindowRegistry(QObject* parent) : QObject(parent) {}

Form* WindowRegistry::Load(Form* form)
{
    if (!form || form->m_loaded)
        return form;
    form->setParent(this);
    form->m_loaded = true;
    m_forms.append(form);
    connect(form, &Form::shown, this, [this, form] { ScheduleActivation(form); });
    // A window shown before it was registered activates like one shown afterwards.
    if (form->Visible())
        ScheduleActivation(form);
    return form;
}

void WindowRegistry::ScheduleActivation(Form* form)
{
    if (form->m_activationPending)
        return;
    form->m_activationPending = true;
    // Queued on the window itself: a window deleted meanwhile takes the call with it.
    QMetaObject::invokeMethod(
        form,
        [form] {
            form->m_activationPending = false;
            if (form->IsLoaded() && form->Visible())
                form->Form_Activate();
        },
        Qt::QueuedConnection);
}

void WindowRegistry::Unload(Form* form)
{
    if (!form || !form->m_loaded || !m_forms.contains(form))
        return;
    // Taken off first, so that a Form_Unload that unloads again finds nothing to do.
    form->m_loaded = false;
    form->Form_Unload();
    m_forms.removeOne(form);
    form->m_visible = false;
    emit form->unloaded();
    form->deleteLater();
    if (form->Name() == QLatin1String("Main") || m_forms.isEmpty()) {
        // During UnloadAllForms the other windows still unload before the run ends.
        if (m_unloadAllDepth > 0)
            m_endPending = true;
        else
            EndRun();
    }
}

Form* WindowRegistry::Find(const QString& name) const
{
    for (Form* form : m_forms)
        if (form->Name() == name)
            return form;
    return nullptr;
}

int WindowRegistry::AddReleaseStep(std::function<void()> step)
{
    m_releaseSteps.append({m_nextId, std::move(step)});
    return m_nextId++;
}

void WindowRegistry::RemoveReleaseStep(int id)
{
    m_releaseSteps.removeIf([id](const Step& s) { return s.id == id; });
}

int WindowRegistry::AddEndRunStep(std::function<void()> step)
{
    m_endRunSteps.append({m_nextId, std::move(step)});
    return m_nextId++;
}

void WindowRegistry::RemoveEndRunStep(int id)
{
    m_endRunSteps.removeIf([id](const Step& s) { return s.id == id; });
}

bool WindowRegistry::MayEndRun()
{
    return m_unloadAllDepth > 0 || m_runEnded || AskAboutUnsavedEdits(m_forms, EditsAt::RunEnd);
}

bool WindowRegistry::UnloadAllForms(bool asked)
{
    // The user is asked once, before anything goes: a Cancel (or a save that did not land) keeps
    // every window and its edits.
    if (!asked && !MayEndRun())
        return false;
    ++m_unloadAllDepth;
    const QList<Step> release = m_releaseSteps;
    for (const Step& step : release)
        step.run();
    // A snapshot: a Form_Unload may unload other windows on its own.
    const QList<QPointer<Form>> forms(m_forms.cbegin(), m_forms.cend());
    for (const QPointer<Form>& form : forms)
        if (form)
            Unload(form);
    --m_unloadAllDepth;
    if (m_unloadAllDepth == 0 && m_endPending) {
        m_endPending = false;
        EndRun();
    }
    return true;
}

void WindowRegistry::EndRun()
{
    if (m_runEnded)
        return;
    m_runEnded = true;
    const QList<Step> steps = m_endRunSteps;
    for (const Step& step : steps)
        step.run();
    QCoreApplication::quit();
}

namespace {
WindowRegistry* g_installed = nullptr;
}

WindowRegistry& Windows()
{
    if (g_installed)
        return *g_installed;
    static WindowRegistry* own = new WindowRegistry;
    return *own;
}

WindowRegistry* SetWindowRegistry(WindowRegistry* registry)
{
    WindowRegistry* old = g_installed;
    g_installed = registry;
    return old;
}

bool isFormLoaded(const QString& name)
{
    const Form* form = Windows().Find(name);
    return form && form->Visible();
}

bool IsFormValid(const QPointer<Form>& ref) { return ref && ref->IsLoaded(); }

bool IsFormRefValid(const QPointer<Form>& ref) { return IsFormValid(ref); }

bool UnloadAllForms(bool asked) { return Windows().UnloadAllForms(asked); }

void ExitProgram()
{
    if (MainWindowApi* main = MainWindow())
        main->cmdExit_Click();
    else
        UnloadAllForms();
}

qint32 SetWindowTopmost(Form* form, bool topmost, qint32 x, qint32 y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    if (form)
        form->SetTopmost(topmost);
    return 0;
}

QString GetDefaultPropText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::QByteArray:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: return value.toString();
    default: return QString(); // lists and objects have no text of their own
    }
}

namespace {
// A number rounded as a conversion to a whole number does it (half to even), within 32 bits.
bool DoubleToLong(double number, qint32& out)
{
    if (!std::isfinite(number))
        return false;
    const double rounded = std::nearbyint(number);
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        return false;
    out = static_cast<qint32>(rounded);
    return true;
}
} // namespace

qint32 GetObjDefaultLng(const QVariant& property)
{
    qint32 value = 0;
    return TryGetDefaultPropLong(property, value) ? value : 0;
}

bool TryGetDefaultPropLong(const QVariant& property, qint32& value)
{
    if (!property.isValid() || property.isNull())
        return false;
    qint32 result = 0;
    switch (property.typeId()) {
    case QMetaType::Bool:
        result = property.toBool() ? -1 : 0;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        if (!DoubleToLong(property.toDouble(), result))
            return false;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        bool ok = false;
        const qlonglong n = property.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            return false;
        if (property.typeId() == QMetaType::ULongLong && property.toULongLong() > quint64(INT32_MAX))
            return false;
        result = static_cast<qint32>(n);
        break;
    }
    default: {
        if (property.typeId() != QMetaType::QString && property.typeId() != QMetaType::QByteArray)
            return false;
        const QString text = property.toString().trimmed();
        if (text.isEmpty())
            return false;
        // The user's own notation only: "2.5" in a locale that writes "2,5" is no number.
        bool ok = false;
        const double number = QLocale().toDouble(text, &ok);
        if (!ok || !DoubleToLong(number, result))
            return false;
        break;
    }
    }
    value = result;
    return true;
}

} // namespace korvane
