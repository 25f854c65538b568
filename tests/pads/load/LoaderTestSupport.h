#pragma once
// What the design loader tests share: the simulated session of the current user with a fresh back
// end and the preferences the loaders read, designs opened from fixtures, and a session whose PADS
// Logic export does what a test says (writes other bytes, or nothing).

#include "database/Preferences.h"
#include "pads/load/DesignLoader.h"
#include "common/UiServices.h"
#include "pads/PadsSessionService.h"
#include "pads/sim/SimApplications.h"
#include "pads/sim/SimLayoutDocument.h"
#include "pads/sim/SimLogicDocument.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/SimSessionFixture.h"
#include "support/TempBackend.h"

#include <QFile>

#include <functional>

namespace korvane::test {

// Everything the design loader hands back.
struct Loaded {
    QList<DesignPartRec> parts;
    ProjectHeaderRec header;
    QList<VariantRec> variants;
    QList<VariantPropertyRec> properties;
    QList<DesignPartRec> variantTableParts;
    bool fromApp = false;
    QString designFile;
    bool variantFields = false;
    ProgressState progress;
    QString result;

    void Load(const QString& source, bool quiet = false)
    {
        result = CallLoadDataGeneral(source, parts, header, variants, properties, fromApp, designFile, variantFields,
                                     quiet, false, &progress);
    }
    bool LoadFromPads(const QString& source)
    {
        return LoadDesignFromPads(parts, header, variants, properties, fromApp, source, designFile, variantTableParts,
                                  &progress);
    }
};

class LoaderFixture : public SimSessionFixture {
protected:
    TempBackend be;
    ScriptedMessageBox boxes;

    void SetUp() override
    {
        SimSessionFixture::SetUp();
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    }
    void Pref(const char* key, const QString& value) { ASSERT_TRUE(SetPrefValue(QString::fromLatin1(key), value)); }

    // A copy of the fixture, writable, under `name`.
    QString CopyFixture(const QString& fixture, const QString& name)
    {
        const QString target = path(name);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(FixturePath(fixture), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
    // The application running with that design open ("" for an untitled, empty one).
    void Open(PadsApp app, const QString& design)
    {
        PadsStartOptions options;
        options.ProgramFolder = path(QStringLiteral("pads"));
        ASSERT_TRUE(session.Start(app, options).ok);
        const PadsStatus opened = session.OpenDocument(app, design);
        ASSERT_TRUE(opened.ok) << opened.description.toStdString();
    }
    // The design loader's quiet load from `source` ("Logic" or "Layout") into `parts` (and the
    // variants into `variants` when given).
    QString LoadQuietly(const QString& source, QList<DesignPartRec>& parts, QList<VariantRec>* variants = nullptr)
    {
        ProjectHeaderRec header;
        QList<VariantRec> ownVariants;
        QList<VariantPropertyRec> properties;
        bool fromApp = false;
        QString file;
        bool variantFields = false;
        return CallLoadDataGeneral(source, parts, header, variants ? *variants : ownVariants, properties, fromApp, file,
                                   variantFields, true, false, nullptr);
    }
    void SetDemo(PadsApp app)
    {
        ASSERT_TRUE(session.Update(app, [](PadsAppState& s) {
                               s.Demo = true;
                               return PadsStatus::Success();
                           }).ok);
    }
};

// The PADS Logic document of the simulated session, whose export is the test's.
class ScriptedExportDocument : public SimLogicDocument {
public:
    using Export = std::function<PadsStatus(const QString& path)>;
    ScriptedExportDocument(const QString& sessionFile, Export exportAscii)
        : SimLogicDocument(sessionFile), m_export(std::move(exportAscii))
    {
    }
    PadsStatus ExportASCII(const QString& path, int) override { return m_export(path); }

private:
    Export m_export;
};

class ScriptedLogicApplication : public SimLogicApplication {
public:
    ScriptedLogicApplication(ScriptedExportDocument::Export exportAscii, bool noDocument)
        : SimLogicApplication(PadsSession::DefaultSessionFile()), m_export(std::move(exportAscii)),
          m_noDocument(noDocument)
    {
    }
    std::shared_ptr<ILogicDocument> ActiveDocument() override
    {
        if (m_noDocument)
            return nullptr;
        return std::make_shared<ScriptedExportDocument>(m_session.SessionFile(), m_export);
    }

private:
    ScriptedExportDocument::Export m_export;
    bool m_noDocument;
};

// The board open in the simulated PADS Layout, whose export is the test's.
class ScriptedExportBoard : public SimLayoutDocument {
public:
    ScriptedExportBoard(const QString& sessionFile, ScriptedExportDocument::Export exportAscii)
        : SimLayoutDocument(sessionFile), m_export(std::move(exportAscii))
    {
    }
    PadsStatus ExportASCII(const QString& path, int) override { return m_export(path); }

private:
    ScriptedExportDocument::Export m_export;
};

class ScriptedLayoutApplication : public SimLayoutApplication {
public:
    explicit ScriptedLayoutApplication(ScriptedExportDocument::Export exportAscii)
        : SimLayoutApplication(PadsSession::DefaultSessionFile()), m_export(std::move(exportAscii))
    {
    }
    std::shared_ptr<ILayoutDocument> ActiveDocument() override
    {
        return std::make_shared<ScriptedExportBoard>(m_session.SessionFile(), m_export);
    }

private:
    ScriptedExportDocument::Export m_export;
};

// The session in force for its lifetime: PADS Logic and PADS Layout as the simulated session has
// them, but PADS Logic (and, with `layoutToo`, PADS Layout) with the export given, or (with
// `noDocument`) PADS Logic without a document to answer.
class ScriptedLogicSession : public IPadsSession {
public:
    explicit ScriptedLogicSession(ScriptedExportDocument::Export exportAscii, bool noDocument = false,
                                  bool layoutToo = false)
        : m_export(std::move(exportAscii)), m_noDocument(noDocument), m_layoutToo(layoutToo)
    {
        m_previous = SetPadsSession(this);
    }
    ~ScriptedLogicSession() override { SetPadsSession(m_previous); }
    ScriptedLogicSession(const ScriptedLogicSession&) = delete;
    ScriptedLogicSession& operator=(const ScriptedLogicSession&) = delete;

    std::shared_ptr<ILogicApplication> Logic() override
    {
        if (!MachinePadsSession().Logic())
            return nullptr;
        return std::make_shared<ScriptedLogicApplication>(m_export, m_noDocument);
    }
    std::shared_ptr<ILayoutApplication> Layout() override
    {
        if (!m_layoutToo || !MachinePadsSession().Layout())
            return MachinePadsSession().Layout();
        return std::make_shared<ScriptedLayoutApplication>(m_export);
    }
    bool StartLogic() override { return false; }
    bool StartProgram(const QString&) override { return false; }
    QStringList WindowTitles() override { return {}; }

private:
    ScriptedExportDocument::Export m_export;
    bool m_noDocument;
    bool m_layoutToo;
    IPadsSession* m_previous = nullptr;
};

} // namespace korvane::test
