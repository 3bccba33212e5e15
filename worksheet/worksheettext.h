#pragma once

#include <QStringList>

class TAppContext;

// The worksheet's text tools and the SQL its lists and loaders send.
namespace WorksheetText {

// Every line L becomes "SQL.Add('" + L + "');" (inner quotes as they are).
QStringList AddFormatting(const QStringList &lines);
// Undoes AddFormatting: "''" → "'", then "SQL.Add('", "Add('" and "');" removed, ignoring case.
QString RemoveAddFormatting(const QString &text);
// Removes every NUL, TAB, LF and CR.
QString StripLineBreaks(const QString &line);

// A text between single quotes in SQL, its quotes doubled.
QString sqlLiteral(const QString &text);

QStringList describeTableSql(const QString &selectedText);
QString packagesSql();
QString proceduresSql();
QStringList storedSourceSql(const QString &name, const QString &type);

// "NAME - TYPE" of the Procedures list into its name and type.
void parseProcedureEntry(const QString &entry, QString *name, QString *type);

// The lines LoadStoredObject and LoadStoredPackage put into the editor.
QStringList storedObjectLines(TAppContext *context, const QString &name, const QString &type);
QStringList storedPackageLines(TAppContext *context, const QString &package);

} // namespace WorksheetText
