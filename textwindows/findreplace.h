#pragma once

#include <QString>
#include <QStringView>
#include <functional>

class QWidget;
class TSQLEditor;

// What the find and replace dialogs ask for.
struct TFindOptions
{
    bool down = true;
    bool matchCase = false;
    bool wholeWord = false;
    bool replace = false;    // the replace dialog's Replace button
    bool replaceAll = false; // its Replace All button
};

// Word characters are the digits and the letters A to Z and a to z; everything else, "_", "$",
// "#" and every character above code 127 included, delimits words.
bool isWordCharacter(QChar c);

// Upper-cases as the case-insensitive search compares: Latin-1 through a 256-entry table, any
// other character (a surrogate pair as one) by its own upper-case form.
QString searchUpper(QStringView text);

// Searches buffer for text, forward from the end of the selection or backward from its start;
// with whole word only at word starts, skipping the word in which the search starts. The offset
// of the match, or -1.
qsizetype ScanBuffer(QStringView buffer, qsizetype selStart, qsizetype selLength, QStringView text,
                     const TFindOptions &options);

// Plain text controls are QPlainTextEdit and QTextEdit. Selects the next match; false when there
// is none (the selection stays).
bool FindInEditControl(QWidget *control, const QString &text, const TFindOptions &options);
// The find dialog's command on a plain text control: the search, and a message when it failed.
void FindInTextControl(QWidget *control, const QString &text, const TFindOptions &options);
void ReplaceInEditControl(QWidget *control, const QString &text, const QString &replacement,
                          const TFindOptions &options);

void FindInSynEditor(TSQLEditor *editor, const QString &text, const TFindOptions &options);
void ReplaceInSynEditor(TSQLEditor *editor, const QString &text, const QString &replacement,
                        const TFindOptions &options);

// The text control that find and replace act on in a child window, by the window's class; null
// for windows without one.
QWidget *searchedControl(QWidget *window);
// Windows that show text name their control here, by class name.
void addSearchedControl(const char *className, std::function<QWidget *(QWidget *)> control);

// The dialogs' commands on the active child window.
void routeFind(QWidget *window, const QString &text, const TFindOptions &options);
void routeReplace(QWidget *window, const QString &text, const QString &replacement,
                  const TFindOptions &options);
