#pragma once
// Looking into the part lists the design readers give: a part by designator, the designators and
// a part's attributes as one text each; the parts of a whole Layout design export.

#include "common/Records.h"
#include "pads/DesignPartsLayout.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <gtest/gtest.h>

namespace korvane::test {

// The attributes matched by this list are left out by the readers in the tests that pass it.
inline const QStringList kIgnoreCost{QStringLiteral("Cost*")};

// The metric conversion the tests hand the readers: the value without its two-letter unit.
inline QString Metric(const QString& value) { return value.chopped(2); }

// The box the Logic design reader shows at a part line that is no part line ("Load problem..."),
// naming the file and the line.
inline QString LogicLoadProblemText(const QString& path, qsizetype line)
{
    return QStringLiteral("Error in parsing Logic ascii file.\r\n"
                          "Most likely this is due to illegal character(s), such as CRLF in attribute contents.\r\n"
                          "Please check the file and retry.\r\nFile: %1, line %2")
        .arg(path)
        .arg(line);
}

inline const DesignPartRec* Find(const QList<DesignPartRec>& parts, const QString& refDes)
{
    for (const DesignPartRec& p : parts)
        if (p.RefDes == refDes)
            return &p;
    return nullptr;
}

inline QString Names(const QList<DesignPartRec>& parts, QChar separator)
{
    QStringList names;
    for (const DesignPartRec& p : parts)
        names.append(p.RefDes);
    return names.join(separator);
}

// "name=value" per attribute, joined by ";".
inline QString Attrs(const DesignPartRec& part)
{
    QStringList texts;
    for (const NameValueRec& a : part.Attributes)
        texts.append(a.Name + QLatin1Char('=') + a.Value);
    return texts.join(u';');
}

// The parts of a whole PADS Layout design export as the design loader reads them; a refused
// export fails the test.
inline QList<DesignPartRec> ExportParts(const QStringList& lines, const QString& revDelimiter)
{
    std::optional<DesignExportFault> fault;
    const QList<DesignPartRec> parts = ReadPartsFrAsciiExport(lines, revDelimiter, fault);
    if (fault)
        ADD_FAILURE() << "the export was refused at line " << fault->line + 1 << ": "
                      << fault->description.toStdString();
    return parts;
}

} // namespace korvane::test
