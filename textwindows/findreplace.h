#pragma once

#include "findscan.h"

#include <QString>
#include <functional>

class QWidget;
class TSQLEditor;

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
