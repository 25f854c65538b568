#pragma once
// The attribute visibility tests on the simulated PADS Logic: the small schematic of the pads
// fixtures (R1 one gate, U1 two gates on two sheets, R2) with part types of the variant table and
// look-alikes added, opened in a running PADS Logic of the current user's session; a back end
// for the settings; scripted boxes.

#include "database/Preferences.h"
#include "pads/LogicObjects.h"
#include "pads/PadsApplications.h"
#include "pads/PadsSessions.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/SimSessionFixture.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace korvane::test {

class VisibilityTest : public SimSessionFixture {
protected:
    TempBackend be;
    ScriptedMessageBox boxes;
    // The schematic opened, named for the writes as the command that calls the parts under test
    // names it (a command under test names its own, which counts over this).
    DesignWrites writes;

    void SetUp() override
    {
        SimSessionFixture::SetUp();
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    }
    void Pref(const QString& key, const QString& value) { ASSERT_TRUE(SetPrefValue(key, value)); }

    // The schematic with one part of each of `tableTypes` (designators T1, T2, ...), open in a
    // running PADS Logic.
    void OpenSchematic(const QStringList& tableTypes = {})
    {
        QByteArray bytes = ReadBytes(FixturePath(QStringLiteral("pads/logic-design.txt")));
        QByteArray types;
        QByteArray items;
        for (qsizetype i = 0; i < tableTypes.size(); ++i) {
            const QByteArray name = tableTypes.at(i).toLatin1();
            types += name + " RES  1   0   0     0\r\nTIMESTAMP 2015.01.19.18.46.26\r\nGATE 1 2 0\r\nRES-H\r\n1 0 U\r\n2 0 U\r\n\r\n";
            items += "T" + QByteArray::number(i + 1) + "           " + name
                     + "          1000  3000    0 0 150 20 150 20 2 1 2 0 0 0\r\n\"Default Font\"\r\n\"Default Font\"\r\n"
                       "300 100 0 4 150 20 0 \"Default Font\"\r\nREF-DES\r\n310 200 0 4 150 20 0 \"Default Font\"\r\n"
                       "PART-TYPE\r\n\"PCB DECAL\" R0805\r\n0 20 -80 0 0\r\n1 20 -80 0 0\r\n\r\n";
        }
        bytes.replace("RES-22K RES", types + "RES-22K RES");
        bytes.replace("@@@X1", items + "@@@X1");
        const QString design = path(QStringLiteral("master.sch"));
        writeFile(design, bytes);
        PadsStartOptions options;
        options.ProgramFolder = path(QStringLiteral("pads"));
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        const PadsStatus opened = session.OpenDocument(PadsApp::Logic, design);
        ASSERT_TRUE(opened.ok) << opened.description.toStdString();
        writes = DesignWrites(PadsDesignApp::Logic, design);
    }
    std::shared_ptr<ILogicApplication> App() const { return session.Logic(); }
    std::shared_ptr<ILogicComponent> Part(const QString& refDes) const
    {
        const auto app = App();
        const auto doc = app ? app->ActiveDocument() : nullptr;
        return doc ? doc->Components()->Item(refDes) : nullptr;
    }
    // Adds the attribute and sets its label on the gates: one flag per gate.
    void Attr(const QString& refDes, const QString& name, const QString& value, const QList<bool>& visible)
    {
        const auto c = Part(refDes);
        ASSERT_TRUE(c) << refDes.toStdString();
        ASSERT_TRUE(c->Attributes()->Add(name, value).ok);
        for (qsizetype g = 0; g < visible.size(); ++g)
            ASSERT_TRUE(c->Gates()->Item(static_cast<int>(g + 1))->SetVisibility(name, visible.at(g)).ok);
    }
    // The gates (in order) on which the attribute shows, as "1,2"; "" on none.
    QString ShownOn(const QString& refDes, const QString& name) const
    {
        const auto c = Part(refDes);
        QStringList gates;
        for (int g = 1; c && g <= c->Gates()->Count(); ++g)
            if (c->Gates()->Item(g)->Visibility(name))
                gates << QString::number(g);
        return gates.join(u',');
    }
    // The attribute's value; "<none>" when the part lacks it.
    QString Value(const QString& refDes, const QString& name) const
    {
        const auto c = Part(refDes);
        const auto a = c ? c->Attributes()->Item(name) : nullptr;
        return a ? a->Value() : QStringLiteral("<none>");
    }
};

} // namespace korvane::test
