#pragma once
// Datasheet links: a part type names its datasheets in one attribute (the setting
// UrlAttributeName), a ";"-separated list of web addresses, absolute file paths and file names
// looked up in the datasheet folders (QX_urlpaths, GetUrlPaths). The run-wide state is
// CurrentRun(): strUrlAttributeName and strUrlPaths (kept by General Settings and refreshed when
// the part editor or part browser is activated), DatasheetLink and SeveralDatasheetLinks.

#include <QString>
#include <QStringList>

namespace korvane {

// The value of one attribute of a part type (the first row of the name): the Parttypes column
// of exactly that name, else its QX_Attributes row. True only for a non-empty value; a Null, a
// missing part type or attribute or a failed read leave `value` unchanged (an empty column text
// sets it to "").
bool ReadPtypeAttr(const QString& ptypeName, const QString& attrName, QString& value);

// Whether one entry of a link list can be reached with the folders given: a web entry ("http:"
// or "https:", exact case) always; an absolute path (drive form "X:..." or beginning with "/")
// or, without folders, any entry when the file exists; any other entry joined with each folder
// in order (one separator). `target` gets what is to be opened, `inFolder` whether a folder was
// joined.
bool DatasheetEntryTarget(const QString& entry, const QStringList& folders, QString& target, bool* inFolder = nullptr);

// True when an entry of `links` can be reached (the run's datasheet folders). Sets
// SeveralDatasheetLinks; when the first reachable entry was found in a folder, `links` becomes
// its full path.
bool IsDatasheetAvailable(QString& links);

// Sorts every entry of `links`: reachable ones with their targets, and the rest.
void SplitDatasheetLinks(const QString& links, QStringList& reachable, QStringList& targets, QStringList& missing);

// True for an entry that is opened as a web address.
bool IsWebDatasheet(const QString& entry);
// Opens a target through the desktop: a web address as it is, a file as a local file (a refusal
// of the file is said in a box).
bool OpenDatasheetTarget(const QString& target);

} // namespace korvane
