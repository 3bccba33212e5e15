#pragma once

#include "tuserinterface.h"

#include <QList>

// Answers the user-interface seam for tests and records what was asked. Answers are taken in
// order; without one, a message box answers with its first button and dialogs are cancelled.
class TScriptedUserInterface : public TUserInterface
{
public:
    struct Message
    {
        QString text;
        QString caption;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
    };

    TScriptedUserInterface() { TUserInterface::setInstance(this); }
    ~TScriptedUserInterface() override { TUserInterface::setInstance(nullptr); }

    QList<Message> messages;
    QList<QMessageBox::StandardButton> buttonAnswers;
    QStringList fileAnswers;   // open, save and folder dialogs
    QStringList filterAnswers; // the filter chosen in a save dialog that reports it
    QStringList shownFilters;  // the filter such a dialog showed first
    QList<TFileDialogOptions> fileDialogs;
    QString clipboard;
    QStringList shellOpened;

    QMessageBox::StandardButton messageBox(QWidget *, const QString &text, const QString &caption,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::Icon icon) override;
    QString openFileName(QWidget *, const TFileDialogOptions &options) override;
    QString saveFileName(QWidget *, const TFileDialogOptions &options) override;
    QString folderName(QWidget *, const QString &, const QString &) override;
    std::optional<QFont> chooseFont(QWidget *, const QFont &) override { return std::nullopt; }
    void setClipboardText(const QString &text) override { clipboard = text; }
    QString clipboardText() override { return clipboard; }
    bool shellSucceeds = true; // false: as on a machine without a program for the file
    bool openWithShell(const QString &path) override
    {
        shellOpened << path;
        return shellSucceeds;
    }
};
