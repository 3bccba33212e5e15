#pragma once

#include <QPair>
#include <QStringList>

// A script as the worksheet runs it: its statements, each ended by a separator line (a line whose
// first character is "/"), and the name of what a statement creates. Plain functions of the
// script's lines, so that they can be checked on any text.

// A statement ends at a separator line, a line whose first character is "/".
int CountStatements(const QStringList &script);
QStringList ExtractStatement(const QStringList &script, int k);
// Every statement of the script, as ExtractStatement gives them for k = 1 .. CountStatements;
// firstLines, when given, receives the script's line (from 0) where each begins.
QList<QStringList> SplitStatements(const QStringList &script, QList<int> *firstLines = nullptr);
// SQL*Plus's rule, for scripts such as the schema export's: a statement ends at a ";" outside
// string literals, quoted names and comments, or at a line holding only "/"; a PL/SQL block
// (DECLARE, BEGIN, CREATE [OR REPLACE] FUNCTION, PROCEDURE, PACKAGE, TRIGGER, TYPE) ends only at
// such a "/" line. The ";" is not part of the statement; blank statements are left out, so a
// "/" after a statement that a ";" ended runs nothing more. firstLines and firstColumns, when
// given, receive where each begins (from 0): a statement may begin after another's ";".
QList<QStringList> SplitSqlPlusStatements(const QStringList &script,
                                          QList<int> *firstLines = nullptr,
                                          QList<int> *firstColumns = nullptr);
// The name of the object a statement creates, or empty text; at most 255 characters.
QString FindCreatedObjectName(const QStringList &statement);
// The first and last lines (from 1) after the last separator line that hold more than blanks:
// text that a run leaves out. Both 0 when there is none, or no separator line at all.
QPair<int, int> UnrunLines(const QStringList &script);
