/*
 * Keeps the run's one design set and two field names read from the preferences. The project-name
 * field lives in the set and is dropped by ResetMgDesign; the revision field lives in the run
 * state and survives it.
 */
#include "projects/DesignSet.h"

#include "common/RunState.h"
#include "database/Preferences.h"

namespace korvane {

DesignSet& MgDesign()
{
    static DesignSet set;
    return set;
}

void ResetMgDesign() { MgDesign() = DesignSet(); }

void DesignSet::Clear()
{
    parts.clear();
    header = ProjectHeaderRec();
    variants.clear();
    properties.clear();
}

QString ProjectNameFieldName()
{
    QString& kept = MgDesign().strProjNameField;
    if (kept.isEmpty())
        kept = GetPrefValue(QStringLiteral("ProjectNameField"));
    return kept;
}

QString RevFieldName()
{
    QString& kept = CurrentRun().strRevField;
    if (kept.isEmpty())
        kept = GetPrefValue(QStringLiteral("RevField"));
    return kept;
}

} // namespace korvane
