#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The texts of the Admin Queries window: its choices, and for each choice the lines it writes and
// the dictionary queries whose rows fill the pane. Most choices are SQL that writes SQL: each row
// of a query is one finished statement.
namespace AdminScripts {

// One part of a choice's output: a line of its own (none when empty), then the first column of
// every row of the query (none when empty).
struct Section
{
    QString line;
    QString sql;
};

struct Choice
{
    // The title of the header line; no header when empty.
    QString title;
    QList<Section> sections;
    // The caption of the run button; empty for a listing, which cannot be run.
    QString runCaption;
};

// The combo box's items in order; item 0 is empty and chooses nothing.
QStringList items();

// What item index writes for the schema owner (upper case, as the dictionary spells it); an
// empty choice for index 0 or an index out of range.
Choice choice(int index, const QString &owner);

// The first line of a script: title, date and time, " by: ", owner, "@", database.
QString headerLine(const QString &title, const QDateTime &when, const QString &owner,
                   const QString &database);

// The statement a line of the pane runs: the text before its first ";". None for a line that
// holds "--" anywhere (a comment, or a statement that must not run half) or nothing but blanks.
std::optional<QString> statementOfLine(const QString &line);

} // namespace AdminScripts
