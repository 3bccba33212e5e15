#pragma once

#include <QList>

class QDialog;
class QHBoxLayout;
class QWidget;

// The button row of the editor's dialogs: the given buttons on the left, "OK" (default) and
// "Cancel" on the right, wired to accept and reject.
QHBoxLayout *okCancelRow(QDialog *dialog, const QList<QWidget *> &leading = {});
