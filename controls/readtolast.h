#pragma once

#include <functional>
#include <initializer_list>

class QString;
class QWidget;
class TOracleDataSet;

// In each of these, widget is the control the user acted on (a grid, a navigator, a button): the
// work belongs to the document window around it (where Esc cancels and which cannot be closed
// meanwhile), not to the main window that holds every document.

// A work that opens, reads or reruns the data set off the window's thread (runSessionWork): its
// views let go of the rows meanwhile and read them again after, cancelled or not. The work may
// close the data set, set its SQL and open it; it touches no widget. False when the user
// cancelled it; other errors are raised.
bool runDataSetWork(TOracleDataSet *dataSet, QWidget *widget, const QString &what,
                    const std::function<void()> &work);
// The same for a work on several data sets of one session at once; null entries are left out,
// and with none the work runs on the application's session.
bool runDataSetWork(std::initializer_list<TOracleDataSet *> dataSets, QWidget *widget,
                    const QString &what, const std::function<void()> &work);

// Moves the data set to its last row, reading the rows it has not read yet off the window's
// thread (TSessionWork): the window stays painted, and Esc in it stops the reading, after which
// the rows read so far stay and the data set stands on the last of them. The status bar shows
// the time taken meanwhile and, after a cancel, how many rows were read. Server errors are
// raised.
void readToLastRow(TOracleDataSet *dataSet, QWidget *widget);

// The data set's query run again (Refresh), and its query by example run, the same way: the
// window stays painted and Esc stops the statement, which leaves the data set closed.
void refreshDataSet(TOracleDataSet *dataSet, QWidget *widget);
void executeQueryByExample(TOracleDataSet *dataSet, QWidget *widget);
