-- The back-end schema: every table a new back end starts with. The build makes the template
-- back end "qxdb.1" from this script, and tests build their back ends from it.
--
-- Conventions, kept by every table here:
--   * keys numbered by the database are INTEGER PRIMARY KEY AUTOINCREMENT (an ID is never reused);
--   * every text column is COLLATE NOCASE, so =, IN, ORDER BY, GROUP BY and unique keys fold case;
--     a text of n characters is VARCHAR(n), a long text is TEXT;
--   * Yes/No columns are INTEGER NOT NULL DEFAULT 0 (1/0; an old -1 also reads true);
--   * date-times are ISO text "yyyy-MM-ddTHH:mm:ss", declared DATETIME;
--   * non-unique indexes are named <table>_<column>.

-- Settings of the back end, shared by all its users.
CREATE TABLE QX_Preferences (
    ID      INTEGER PRIMARY KEY AUTOINCREMENT,
    Setting VARCHAR(255) COLLATE NOCASE,
    Value   VARCHAR(255) COLLATE NOCASE,
    MOrder  INTEGER,
    SetV    VARCHAR(50) COLLATE NOCASE,
    ValBln  INTEGER NOT NULL DEFAULT 0,
    ValInt  INTEGER
);
CREATE INDEX QX_Preferences_Setting ON QX_Preferences (Setting);

-- Named lists of names the program passes over ("QX_Global", "SuppressedLF", ...).
CREATE TABLE QX_IgnoredSettings (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    SettingName VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX QX_IgnoredSettings_SettingName ON QX_IgnoredSettings (SettingName);

CREATE TABLE QX_IgnoredAttributes (
    ID_Setting  INTEGER,
    IgnoredAttr VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX QX_IgnoredAttributes_ID_Setting ON QX_IgnoredAttributes (ID_Setting);

-- Named dates (for example the last Aton library update).
CREATE TABLE tblDates (
    dID   INTEGER PRIMARY KEY AUTOINCREMENT,
    dteNm VARCHAR(50) COLLATE NOCASE,
    dte   DATETIME
);

-- One row per part type; every column beyond the fixed ones holds one attribute.
CREATE TABLE Parttypes (
    QX_ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    QX_PTypeName      VARCHAR(255) COLLATE NOCASE,
    QX_DECAL          VARCHAR(255) COLLATE NOCASE,
    QX_LogicFamily    VARCHAR(255) COLLATE NOCASE,
    QX_ELECTFIELD     VARCHAR(255) COLLATE NOCASE,
    "QX_LIBRARY NAME" VARCHAR(255) COLLATE NOCASE,
    QX_TimeStamp      DATETIME,
    QX_Abs_value      REAL,
    qxObsolete        INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX Parttypes_QX_PTypeName ON Parttypes (QX_PTypeName);
CREATE INDEX "Parttypes_QX_LIBRARY NAME" ON Parttypes ("QX_LIBRARY NAME");
-- The part browser searches by logic family and by numeric value.
CREATE INDEX Parttypes_QX_LogicFamily ON Parttypes (QX_LogicFamily);
CREATE INDEX Parttypes_QX_Abs_value ON Parttypes (QX_Abs_value);

-- Attributes of part types that have no column of their own.
CREATE TABLE QX_Attributes (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    ID_Parttype    INTEGER REFERENCES Parttypes (QX_ID) ON DELETE CASCADE,
    AttributeName  VARCHAR(255) COLLATE NOCASE,
    AttributeValue TEXT COLLATE NOCASE
);
-- A part type's rows, and its last row of a name (the part browser's attribute columns).
CREATE INDEX QX_Attributes_ID_Parttype_AttributeName ON QX_Attributes (ID_Parttype, AttributeName);
CREATE INDEX QX_Attributes_AttributeName ON QX_Attributes (AttributeName);

-- One searchable geometry row per stored PCB decal; lengths in millimetres, QX_Unit "M" or "I"
-- for the decal's own units, QX_Height the height as text (empty: none).
CREATE TABLE Decals (
    QX_ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    QX_DECAL           VARCHAR(255) COLLATE NOCASE,
    QX_PinCount        INTEGER,
    QX_PinPitch        REAL,
    "QX_RowPitch c-c"  REAL,
    "QX_RowPitch i-i"  REAL,
    "QX_RowPitch o-o"  REAL,
    QX_Dx              REAL,
    QX_Dy              REAL,
    QX_Dim_X           REAL,
    QX_Dim_Y           REAL,
    QX_Height          VARCHAR(50) COLLATE NOCASE,
    QX_Unit            VARCHAR(1) COLLATE NOCASE,
    QX_Angle           REAL,
    Decal_ID           INTEGER,
    "QX_LIBRARY NAME"  VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX Decals_Decal_ID ON Decals (Decal_ID);
CREATE INDEX Decals_QX_DECAL ON Decals (QX_DECAL);
CREATE INDEX "Decals_QX_LIBRARY NAME" ON Decals ("QX_LIBRARY NAME");

-- The file time of each loaded library when it was last loaded, per kind (Type 0 its part-type
-- file, 1 its PCB decal file): one row per library and kind.
CREATE TABLE QX_Libraries (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    LibraryName VARCHAR(255) COLLATE NOCASE,
    TimeStamp   DATETIME,
    Type        INTEGER
);
CREATE UNIQUE INDEX QX_Libraries_LibraryName_Type ON QX_Libraries (LibraryName, Type);

-- The design store: one row per stored design version, its placed parts, its assembly variants
-- with the parts that deviate in them, and the variant property values. Rows are tied by IDs
-- only: no foreign keys and no cascades; whoever removes a version names every table.
CREATE TABLE QX_MG_design_table (
    ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
    DesignProject_name VARCHAR(50) COLLATE NOCASE,
    DesignVersion      VARCHAR(50) COLLATE NOCASE,
    DesignFileName     VARCHAR(255) COLLATE NOCASE,
    DesignPath         VARCHAR(255) COLLATE NOCASE,
    DesignFilePath     VARCHAR(255) COLLATE NOCASE,
    FileDate           DATETIME,
    ImportDate         DATETIME,
    Author             VARCHAR(255) COLLATE NOCASE,
    ActiveDesign       INTEGER,
    ImportApp          VARCHAR(50) COLLATE NOCASE,
    Description        TEXT COLLATE NOCASE,
    Active             INTEGER NOT NULL DEFAULT 0,
    Released           INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX QX_MG_design_table_DesignProject_name ON QX_MG_design_table (DesignProject_name, DesignVersion);
CREATE INDEX QX_MG_design_table_DesignFilePath ON QX_MG_design_table (DesignFilePath);

-- One row per placed part of a stored version; every column beyond the eleven fixed ones
-- ("Part Version" and "Decal Version" included) holds the part attribute of that name.
CREATE TABLE QX_MG_parts_table (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    DesignProjectID INTEGER,
    RefDes          VARCHAR(255) COLLATE NOCASE,
    Parttype        VARCHAR(255) COLLATE NOCASE,
    "Part Version"  VARCHAR(255) COLLATE NOCASE,
    Decal           VARCHAR(255) COLLATE NOCASE,
    "Decal Version" VARCHAR(255) COLLATE NOCASE,
    Xloc            REAL,
    Yloc            REAL,
    Rotation        REAL,
    Layer           INTEGER,
    SMT             INTEGER NOT NULL DEFAULT 0,
    NonCAD          INTEGER NOT NULL DEFAULT 0
);
-- The version's index also finds a designator within a version (the per-variant entries of a part).
CREATE INDEX QX_MG_parts_table_DesignProjectID ON QX_MG_parts_table (DesignProjectID, RefDes);
CREATE INDEX QX_MG_parts_table_Parttype ON QX_MG_parts_table (Parttype);

-- Assembly variants of a stored version, and the parts that deviate in them (QX_MG_AV_tbl has
-- no key column: its rowid keeps the order the rows were written in).
CREATE TABLE QX_MG_AVnames (
    avID       INTEGER PRIMARY KEY AUTOINCREMENT,
    projID     INTEGER,
    AVname     VARCHAR(255) COLLATE NOCASE,
    avRev      VARCHAR(50) COLLATE NOCASE,
    avReleased INTEGER NOT NULL DEFAULT 0,
    "Order"    INTEGER
);
CREATE INDEX QX_MG_AVnames_projID ON QX_MG_AVnames (projID);
CREATE TABLE QX_MG_AV_tbl (
    PartId     INTEGER,
    avnID      INTEGER,
    Substitute VARCHAR(255) COLLATE NOCASE,
    Installed  INTEGER NOT NULL DEFAULT 0,
    DesID      INTEGER
);
CREATE INDEX QX_MG_AV_tbl_PartId ON QX_MG_AV_tbl (PartId);
CREATE INDEX QX_MG_AV_tbl_avnID ON QX_MG_AV_tbl (avnID);
CREATE INDEX QX_MG_AV_tbl_DesID ON QX_MG_AV_tbl (DesID);
CREATE INDEX QX_MG_AV_tbl_Substitute ON QX_MG_AV_tbl (Substitute);

-- Variant properties: their definitions (shared by all versions) and their values per variant.
CREATE TABLE tblVarAttrNms (
    nmID            INTEGER PRIMARY KEY AUTOINCREMENT,
    AttrName        VARCHAR(255) COLLATE NOCASE,
    Attrtype        VARCHAR(50) COLLATE NOCASE,
    LOrder          INTEGER,
    AttrTitleHeader VARCHAR(50) COLLATE NOCASE
);
CREATE TABLE tblVarAttrs (
    atID        INTEGER PRIMARY KEY AUTOINCREMENT,
    VarID       INTEGER,
    nmID        INTEGER,
    Attrcontent TEXT COLLATE NOCASE,
    Attrname    VARCHAR(50) COLLATE NOCASE,
    Attrtype    VARCHAR(50) COLLATE NOCASE,
    LOrder      INTEGER
);
CREATE INDEX tblVarAttrs_VarID ON tblVarAttrs (VarID);

-- The files recorded with a stored version (no key column: the rowid orders them). FileName is
-- relative to the version's folder when the file lies in it, else the whole path.
CREATE TABLE QX_MG_Project_files_tbl (
    DesignID    INTEGER,
    FileName    VARCHAR(255) COLLATE NOCASE,
    "Date"      DATETIME,
    ByWhom      VARCHAR(255) COLLATE NOCASE,
    CheckedOut  INTEGER NOT NULL DEFAULT 0,
    Description TEXT COLLATE NOCASE,
    FolderName  VARCHAR(255) COLLATE NOCASE,
    ProjectID   INTEGER
);
CREATE INDEX QX_MG_Project_files_tbl_DesignID ON QX_MG_Project_files_tbl (DesignID, FileName);

-- The log of a stored version; rows come from outside the program.
CREATE TABLE QX_MG_Project_log_table (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    ProjectID INTEGER,
    who       VARCHAR(255) COLLATE NOCASE,
    "Date"    DATETIME,
    FieldName VARCHAR(255) COLLATE NOCASE,
    log       TEXT COLLATE NOCASE,
    status    VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX QX_MG_Project_log_table_ProjectID ON QX_MG_Project_log_table (ProjectID);

-- Stock of part types: the part editor keeps a quantity and unit price per part code (the first
-- row of a code is used), and the inventory outtake takes from it.
CREATE TABLE QX_MG_Inventory (
    Part_Code  VARCHAR(255) COLLATE NOCASE,
    Qty        INTEGER,
    Unit_Price REAL
);
CREATE INDEX QX_MG_Inventory_Part_Code ON QX_MG_Inventory (Part_Code);

-- Logic families of the attribute lists.
CREATE TABLE tblLfamsForAttrs (
    ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    DxName VARCHAR(50) COLLATE NOCASE
);

-- Crosslinks of outside codes to part types: the linked table's tID (idnmID), the outside code
-- (exIDstr) and the part type (ptypFld).
CREATE TABLE tblIdxes (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    TableName VARCHAR(50) COLLATE NOCASE,
    idnmID    INTEGER,
    exIDstr   VARCHAR(255) COLLATE NOCASE,
    ptypFld   VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX tblIdxes_idnmID ON tblIdxes (idnmID, exIDstr);

-- Report definitions: one names row per report (its key is the name), its columns in "Order",
-- and the design fields passed to it. Option rows and merge rows live in QX_Preferences.
CREATE TABLE QX_ReportNames (ID_SettingName VARCHAR(255) COLLATE NOCASE NOT NULL UNIQUE, Description VARCHAR(255) COLLATE NOCASE, OutputFilename VARCHAR(255) COLLATE NOCASE, DirectToExcel INTEGER NOT NULL DEFAULT 0, Delimiter VARCHAR(50) COLLATE NOCASE, Tabbed INTEGER NOT NULL DEFAULT 0, JobFileName INTEGER NOT NULL DEFAULT 0, "Date" INTEGER NOT NULL DEFAULT 0, AttributeHeaders INTEGER NOT NULL DEFAULT 0, InclFields INTEGER NOT NULL DEFAULT 0, InclRev INTEGER NOT NULL DEFAULT 0, IncludeNI INTEGER NOT NULL DEFAULT 0, CollectByPartCode INTEGER NOT NULL DEFAULT 0, LinkID INTEGER, source_table1 VARCHAR(255) COLLATE NOCASE, source_table2 VARCHAR(255) COLLATE NOCASE, idx1 VARCHAR(255) COLLATE NOCASE, idx2 VARCHAR(255) COLLATE NOCASE, ProjectName1 VARCHAR(255) COLLATE NOCASE);
CREATE TABLE QX_ReportData (ID INTEGER PRIMARY KEY AUTOINCREMENT, ID_SettingName VARCHAR(255) COLLATE NOCASE, Attribute VARCHAR(255) COLLATE NOCASE NOT NULL, SourceTable VARCHAR(255) COLLATE NOCASE, Header VARCHAR(255) COLLATE NOCASE NOT NULL, "Order" INTEGER);
CREATE INDEX QX_ReportData_ID_SettingName ON QX_ReportData (ID_SettingName);
CREATE TABLE QX_ReportFields (ReportName VARCHAR(255) COLLATE NOCASE, PassField VARCHAR(255) COLLATE NOCASE, Title VARCHAR(255) COLLATE NOCASE, "Order" INTEGER, BeforeBOM INTEGER NOT NULL DEFAULT 0);
CREATE INDEX QX_ReportFields_ReportName ON QX_ReportFields (ReportName);

-- Excel template settings of the reports: one row per report, and the template's field list.
-- Every row setting defaults to 0 and the template file to "", so a row made for one setting
-- reads whole (a Null template file would turn the template off).
CREATE TABLE QX_RB_Excel_Prefs_tbl (
    ID                    INTEGER PRIMARY KEY AUTOINCREMENT,
    VarNmInsCell          VARCHAR(20) COLLATE NOCASE,
    ID_Report             VARCHAR(255) COLLATE NOCASE,
    TemplateFile          VARCHAR(255) COLLATE NOCASE DEFAULT '',
    usetemplate           INTEGER NOT NULL DEFAULT 0,
    StartRow              INTEGER DEFAULT 0,
    PrintEnd              INTEGER NOT NULL DEFAULT 0,
    AutoFormat            INTEGER NOT NULL DEFAULT 0,
    HeaderRow             INTEGER DEFAULT 0,
    InsertRows            INTEGER NOT NULL DEFAULT 0,
    FieldInsertionRow     INTEGER DEFAULT 0,
    ColTitlesInsertionRow INTEGER DEFAULT 0,
    PartInsertionRow      INTEGER DEFAULT 0,
    DateInsCell           VARCHAR(20) COLLATE NOCASE,
    RevInsCell            VARCHAR(20) COLLATE NOCASE,
    ProjNmInsCell         VARCHAR(20) COLLATE NOCASE,
    AddlRows              INTEGER DEFAULT 0,
    VarRevInsCell         VARCHAR(20) COLLATE NOCASE
);
CREATE INDEX QX_RB_Excel_Prefs_tbl_ID_Report ON QX_RB_Excel_Prefs_tbl (ID_Report);
CREATE TABLE QX_RB_Excel_Prefs_Fields (ID_Excel INTEGER, Field VARCHAR(255) COLLATE NOCASE);
CREATE INDEX QX_RB_Excel_Prefs_Fields_ID_Excel ON QX_RB_Excel_Prefs_Fields (ID_Excel);

-- Datasheet folders of the part browser.
CREATE TABLE QX_urlpaths (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    path     VARCHAR(255) COLLATE NOCASE,
    Selected INTEGER NOT NULL DEFAULT 0
);

-- The ten tables that the schema upkeep adds to older back ends, declared as the upkeep creates
-- them.
CREATE TABLE tblLinkedData (
    tID        INTEGER PRIMARY KEY AUTOINCREMENT,
    TableNm    VARCHAR(50) COLLATE NOCASE,
    IdxFld     VARCHAR(50) COLLATE NOCASE,
    IdxFldPads VARCHAR(50) COLLATE NOCASE,
    bCL        INTEGER NOT NULL DEFAULT 0,
    bPB        INTEGER NOT NULL DEFAULT 0,
    bUpd       INTEGER NOT NULL DEFAULT 0,
    UpdDate    DATETIME
);
-- The workbooks stored as linked-data tables: one row per table, with the workbook it came from.
CREATE TABLE QX_DataOfLoadedExcelfiles (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    TableName    VARCHAR(255) COLLATE NOCASE,
    FileName     VARCHAR(255) COLLATE NOCASE,
    FullFileName TEXT COLLATE NOCASE,
    lnkMyLink    VARCHAR(255) COLLATE NOCASE,
    lnkInPtyp    VARCHAR(255) COLLATE NOCASE,
    "By"         VARCHAR(255) COLLATE NOCASE,
    FileDate     DATETIME,
    LoadDate     DATETIME,
    Expiration   INTEGER
);
CREATE TABLE tblAttrList (
    aID    INTEGER PRIMARY KEY AUTOINCREMENT,
    AttrNm VARCHAR(64) COLLATE NOCASE NOT NULL,
    tblNm  VARCHAR(64) COLLATE NOCASE NOT NULL
);
CREATE INDEX tblAttrList_AttrNm ON tblAttrList (AttrNm);
CREATE TABLE tblBrowserPrefs (
    pID         INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicFamily VARCHAR(10) COLLATE NOCASE,
    TableNm     VARCHAR(50) COLLATE NOCASE,
    FieldNm     VARCHAR(50) COLLATE NOCASE,
    "Order"     INTEGER
);
CREATE TABLE tblGroups (
    gID       INTEGER PRIMARY KEY AUTOINCREMENT,
    GroupName VARCHAR(50) COLLATE NOCASE
);
CREATE TABLE tblPartQtys (
    pqtyID INTEGER PRIMARY KEY AUTOINCREMENT,
    pTyp   VARCHAR(255) COLLATE NOCASE,
    Qty    INTEGER DEFAULT 0
);
CREATE INDEX tblPartQtys_pTyp ON tblPartQtys (pTyp);
CREATE TABLE tblProjQtys (
    qtyID  INTEGER PRIMARY KEY AUTOINCREMENT,
    projID INTEGER,
    Qty    INTEGER DEFAULT 1
);
CREATE INDEX tblProjQtys_projID ON tblProjQtys (projID);
CREATE TABLE tblProjVarQtys (
    qtyvID INTEGER PRIMARY KEY AUTOINCREMENT,
    projID INTEGER,
    avID   INTEGER,
    vQty   INTEGER DEFAULT 1
);
CREATE INDEX tblProjVarQtys_avID ON tblProjVarQtys (avID);
CREATE TABLE tblUsers (
    pID      INTEGER PRIMARY KEY AUTOINCREMENT,
    UserName VARCHAR(50) COLLATE NOCASE,
    Alias    VARCHAR(50) COLLATE NOCASE,
    "Group"  VARCHAR(50) COLLATE NOCASE,
    GroupID  INTEGER
);
CREATE TABLE tblMenuGroups (
    pID      INTEGER PRIMARY KEY AUTOINCREMENT,
    GroupID  INTEGER,
    MenuItem VARCHAR(50) COLLATE NOCASE,
    Enabled  INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX tblMenuGroups_GroupID ON tblMenuGroups (GroupID);
CREATE TABLE tblLogs (
    lID    INTEGER PRIMARY KEY AUTOINCREMENT,
    idUID  INTEGER,
    Action VARCHAR(50) COLLATE NOCASE,
    lDate  DATETIME
);

-- Production volumes per substitute and per placed part type. These two statements are their
-- only definition: the upkeep of an older back end adds them together with tblPartQtys by reading
-- them from this script (database/SavedQueries), so each stays one statement on one line.
-- qryQtyVsubst counts every installed row (flags of -1 from older data included). The joins are
-- written without parentheses: SQLite re-reads every view when a table is altered, and a
-- parenthesised join there loses its table names.
CREATE VIEW `qryQtyVsubst` AS SELECT QX_MG_AV_tbl.Substitute, Sum(tblProjVarQtys.vQty) AS SumOfvQty FROM QX_MG_AV_tbl INNER JOIN QX_MG_AVnames ON QX_MG_AV_tbl.avnID = QX_MG_AVnames.avID INNER JOIN tblProjVarQtys ON tblProjVarQtys.avID = QX_MG_AVnames.avID WHERE QX_MG_AV_tbl.Installed <> 0 GROUP BY QX_MG_AV_tbl.Substitute;
CREATE VIEW `qryQtyProj` AS SELECT QX_MG_parts_table.Parttype, Sum(tblProjQtys.Qty) AS SumOfQty FROM QX_MG_parts_table LEFT JOIN tblProjQtys ON QX_MG_parts_table.DesignProjectID = tblProjQtys.projID GROUP BY QX_MG_parts_table.Parttype HAVING Sum(tblProjQtys.Qty) > 0;

-- ---------------------------------------------------------------------------------------------
-- The line tables of part types: one row per line of a part type's PADS description, stored
-- unchanged, in the order the lines were added. A part type's lines go with its Parttypes row
-- (ON DELETE CASCADE); each ID_Parttype has an index of its own, or every cascading delete would
-- scan the whole table and replacing a library would grow with the square of its size.
-- QX_Parttypes_AlphaPins has no key column: its rowid keeps the order of the lines.
CREATE TABLE QX_Parttypes_Gates (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    ID_Parttype INTEGER REFERENCES Parttypes (QX_ID) ON DELETE CASCADE,
    GateLine    VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX QX_Parttypes_Gates_ID_Parttype ON QX_Parttypes_Gates (ID_Parttype);
CREATE INDEX QX_Parttypes_Gates_GateLine ON QX_Parttypes_Gates (GateLine);

CREATE TABLE QX_Parttypes_SigPins (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    ID_Parttype INTEGER REFERENCES Parttypes (QX_ID) ON DELETE CASCADE,
    SigLine     VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX QX_Parttypes_SigPins_ID_Parttype ON QX_Parttypes_SigPins (ID_Parttype);

CREATE TABLE QX_Parttypes_AlphaPins (
    AlphaLine   VARCHAR(255) COLLATE NOCASE,
    ID_Parttype INTEGER REFERENCES Parttypes (QX_ID) ON DELETE CASCADE
);
CREATE INDEX QX_Parttypes_AlphaPins_ID_Parttype ON QX_Parttypes_AlphaPins (ID_Parttype);

CREATE TABLE QX_Parttypes_Unusedpins (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    ID_Parttype INTEGER REFERENCES Parttypes (QX_ID) ON DELETE CASCADE,
    UnusedPin   VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX QX_Parttypes_Unusedpins_ID_Parttype ON QX_Parttypes_Unusedpins (ID_Parttype);

-- How a part type stood in the PADS file it was loaded from, so that an export writes it back as it
-- was read: the units word of its header line, and its attribute lines in file order (AttrPos from 0)
-- with each attribute's name as written ("QX_PrefixList" for the prefix list line) and, for a line
-- in the tab form ("name<tab>value" inside the quotes), the line itself (else Null). An attribute
-- stored in a Parttypes column, in QX_Attributes or in a side table finds its place by its name.
-- A part type without these rows (loaded before they were kept, or made by the program) is written
-- with "I" and its attributes in stored order.
CREATE TABLE QX_Parttypes_Units (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    ID_Parttype INTEGER REFERENCES Parttypes (QX_ID) ON DELETE CASCADE,
    UnitsWord   VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX QX_Parttypes_Units_ID_Parttype ON QX_Parttypes_Units (ID_Parttype);

CREATE TABLE QX_Parttypes_AttrPlaces (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    ID_Parttype   INTEGER REFERENCES Parttypes (QX_ID) ON DELETE CASCADE,
    AttrPos       INTEGER,
    AttributeName VARCHAR(255) COLLATE NOCASE,
    AttrLine      TEXT COLLATE NOCASE
);
CREATE INDEX QX_Parttypes_AttrPlaces_ID_Parttype ON QX_Parttypes_AttrPlaces (ID_Parttype);

-- The part types held in the back end only: a write-back is sending them to PADS, or PADS did not
-- take them, so that their PADS library may hold other values than the back end. A write-back marks
-- every part type it sends before PADS is asked, and its commits of new values mark them too; each
-- commit of new values on a marked part type gives it a new row (a new ID), so that the stamp of a
-- write and the answer to a question drop only the mark they read. Library sync shows their library
-- as changed, and its update and unload replace or drop them only when the user says so; the row
-- goes when the part type is written into its library (or is deleted or replaced).
CREATE TABLE QX_Parttypes_BackEndOnly (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    ID_Parttype INTEGER NOT NULL REFERENCES Parttypes (QX_ID) ON DELETE CASCADE
);
CREATE UNIQUE INDEX QX_Parttypes_BackEndOnly_ID_Parttype ON QX_Parttypes_BackEndOnly (ID_Parttype);

-- ---------------------------------------------------------------------------------------------
-- PCB decals of the loaded decal libraries. Every row of a decal carries the ID of its
-- QX_PCB_Decals row; the seven detail tables hold a decal's drawing and are written only when a
-- load asks for more than the header.
-- ---------------------------------------------------------------------------------------------
CREATE TABLE QX_PCB_Decals (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    DecalName    VARCHAR(255) COLLATE NOCASE,
    UnitsType    INTEGER,
    X            REAL,
    Y            REAL,
    QX_TimeStamp DATETIME,
    LibraryName  VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX QX_PCB_Decals_DecalName ON QX_PCB_Decals (DecalName);
CREATE INDEX QX_PCB_Decals_LibraryName ON QX_PCB_Decals (LibraryName);

CREATE TABLE QX_PCB_Decals_Attributes (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    Name     VARCHAR(255) COLLATE NOCASE,
    Value    TEXT COLLATE NOCASE,
    ID_Decal INTEGER
);
CREATE INDEX QX_PCB_Decals_Attributes_ID_Decal ON QX_PCB_Decals_Attributes (ID_Decal);

CREATE TABLE QX_PCB_Decals_Pieces (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    Type      VARCHAR(50) COLLATE NOCASE,
    Width     REAL,
    Layer     INTEGER,
    LineStyle INTEGER,
    ID_Decal  INTEGER
);
CREATE INDEX QX_PCB_Decals_Pieces_ID_Decal ON QX_PCB_Decals_Pieces (ID_Decal);

CREATE TABLE QX_PCB_Decals_Pieces_Coords (
    X        REAL,
    Y        REAL,
    AB       REAL,
    AA       REAL,
    AX1      REAL,
    AY1      REAL,
    AX2      REAL,
    AY2      REAL,
    ID_Piece INTEGER,
    isArc    INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX QX_PCB_Decals_Pieces_Coords_ID_Piece ON QX_PCB_Decals_Pieces_Coords (ID_Piece);

CREATE TABLE QX_PCB_Decals_Terminals (
    X        REAL,
    Y        REAL,
    ID_Decal INTEGER
);
CREATE INDEX QX_PCB_Decals_Terminals_ID_Decal ON QX_PCB_Decals_Terminals (ID_Decal);

CREATE TABLE QX_PCB_Decals_Texts (
    LabelHeader TEXT COLLATE NOCASE,
    TextLine    TEXT COLLATE NOCASE,
    Decal_ID    INTEGER
);
CREATE INDEX QX_PCB_Decals_Texts_Decal_ID ON QX_PCB_Decals_Texts (Decal_ID);

CREATE TABLE QX_PCB_Decals_Stacks (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    PinNumber        INTEGER,
    Plated           INTEGER,
    DrillDiameter    REAL,
    DrillOrientation REAL,
    DrillOffset      REAL,
    DrillLength      REAL,
    ID_Decal         INTEGER,
    Header           TEXT COLLATE NOCASE
);
CREATE INDEX QX_PCB_Decals_Stacks_ID_Decal ON QX_PCB_Decals_Stacks (ID_Decal);

CREATE TABLE QX_PCB_Decals_Stacks_LayerLines (
    LayerNumber        INTEGER,
    Width              REAL,
    Shape              INTEGER,
    InternalDiameter   REAL,
    FingerOrientation  REAL,
    FingerLength       REAL,
    FingerOffset       REAL,
    ThermalSpokeWidth  REAL,
    NumOfThermalSpokes INTEGER,
    ID_Stack           INTEGER
);
CREATE INDEX QX_PCB_Decals_Stacks_LayerLines_ID_Stack ON QX_PCB_Decals_Stacks_LayerLines (ID_Stack);

CREATE TABLE QX_PCB_Decals_Labels (
    X             REAL,
    Y             REAL,
    Rotation      REAL,
    Mirror        INTEGER NOT NULL DEFAULT 0,
    Height        REAL,
    Width         REAL,
    Layer         INTEGER,
    Justification INTEGER,
    LabelText     TEXT COLLATE NOCASE,
    DecalID       INTEGER,
    FLAGS         INTEGER
);
CREATE INDEX QX_PCB_Decals_Labels_DecalID ON QX_PCB_Decals_Labels (DecalID);


-- ---------------------------------------------------------------------------------------------
-- Local attributes: attribute names that belong to designs only, which the library-attribute
-- readers and the design-versus-library comparison can leave out.
-- ---------------------------------------------------------------------------------------------
CREATE TABLE QX_Local_attributes (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    AttributeName VARCHAR(255) COLLATE NOCASE
);
