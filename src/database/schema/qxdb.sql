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

-- Attributes of part types that have no column of their own.
CREATE TABLE QX_Attributes (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    ID_Parttype    INTEGER,
    AttributeName  VARCHAR(255) COLLATE NOCASE,
    AttributeValue TEXT COLLATE NOCASE
);
CREATE INDEX QX_Attributes_ID_Parttype ON QX_Attributes (ID_Parttype);
CREATE INDEX QX_Attributes_AttributeName ON QX_Attributes (AttributeName);

-- One searchable geometry row per stored PCB decal.
CREATE TABLE Decals (
    QX_ID INTEGER PRIMARY KEY AUTOINCREMENT
);

-- One row per placed part of a stored design version; every column beyond the eleven fixed
-- ones is a user field of design parts.
CREATE TABLE QX_MG_parts_table (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    DesignProjectID INTEGER,
    Decal           VARCHAR(255) COLLATE NOCASE,
    SMT             INTEGER NOT NULL DEFAULT 0,
    Parttype        VARCHAR(255) COLLATE NOCASE,
    Xloc            REAL,
    Yloc            REAL,
    Rotation        REAL,
    Layer           INTEGER,
    RefDes          VARCHAR(255) COLLATE NOCASE,
    NonCAD          INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX QX_MG_parts_table_DesignProjectID ON QX_MG_parts_table (DesignProjectID);
