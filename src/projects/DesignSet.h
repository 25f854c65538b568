#pragma once
// The run's in-memory design set: the design read last from PADS (by the project window or the
// batch load) or copied in by the variant manager's save path, kept until the next load replaces
// it. It outlives the project window; closing the window does not clear it. Parts, header,
// variants and variant properties are the shared records, held here once.

#include "common/Records.h"

#include <QList>
#include <QString>

namespace korvane {

struct DesignSet {
    QList<DesignPartRec> parts;          // empty when nothing is loaded
    ProjectHeaderRec header;
    QList<VariantRec> variants;          // may be empty
    QList<VariantPropertyRec> properties; // filled by the loader, passed on

    // The name of the PADS Logic design field that holds the project name (preference
    // ProjectNameField), read when first needed and kept for the run; read again while empty.
    QString strProjNameField;

    qsizetype PartCount() const { return parts.size(); }
    qsizetype VariantCount() const { return variants.size(); }
    // Empties parts, header, variants and properties: nothing is loaded. The kept field name stays.
    void Clear();
};

// The design set of this run.
DesignSet& MgDesign();
// Empties the run's design set (and its kept field name); what a test starts from.
void ResetMgDesign();

// The kept project-name field: the preference ProjectNameField, read again while it is empty.
QString ProjectNameFieldName();
// The kept revision field shared with the design loader (CurrentRun().strRevField): the
// preference RevField, read again while it is empty.
QString RevFieldName();

} // namespace korvane
