/*
 * Each call first appends what was asked to a public list, then takes the next queued answer from
 * the front, so a test queues answers in the order its dialogs will appear. Open, save and folder
 * dialogs all draw on the same queue of file answers, and an empty queue gives empty text, which
 * reads as a cancelled dialog.
 */
#include "scriptedui.h"

QMessageBox::StandardButton TScriptedUserInterface::messageBox(QWidget *, const QString &text,
                                                               const QString &caption,
                                                               QMessageBox::StandardButtons buttons,
                                                               QMessageBox::Icon icon)
{
    messages.append({text, caption, buttons, icon});
    if (!buttonAnswers.isEmpty())
        return buttonAnswers.takeFirst();
    // With no queued answer, the loop walks the standard button flags upward by doubling and
    // returns the lowest one offered; for Ok|Cancel that is Ok, whose flag value is lower.
    for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1) {
        if (buttons.testFlag(QMessageBox::StandardButton(b)))
            return QMessageBox::StandardButton(b);
    }
    return QMessageBox::NoButton;
}

QString TScriptedUserInterface::openFileName(QWidget *, const TFileDialogOptions &options)
{
    fileDialogs << options;
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString TScriptedUserInterface::saveFileName(QWidget *, const TFileDialogOptions &options)
{
    fileDialogs << options;
    if (options.selectedFilter)
        shownFilters << *options.selectedFilter;
    // A cancelled save dialog takes no filter answer, so that answer is left for the next save
    // dialog that does return a file.
    if (fileAnswers.isEmpty())
        return QString();
    if (options.selectedFilter && !filterAnswers.isEmpty())
        *options.selectedFilter = filterAnswers.takeFirst();
    return fileAnswers.takeFirst();
}

QString TScriptedUserInterface::folderName(QWidget *, const QString &, const QString &)
{
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}
