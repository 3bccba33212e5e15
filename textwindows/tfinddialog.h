#pragma once

#include "findreplace.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// The find dialog that the main window owns and every child window shares. It stays open beside
// the windows; its button asks the main window to search the active one.
class TFindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFindDialog(QWidget *parent = nullptr);

    QString findText() const;
    void setFindText(const QString &text);
    // Direction, match case and whole word as set.
    TFindOptions options() const;

    QLineEdit *FindEdit() const { return m_findEdit; }
    QCheckBox *WholeWordBox() const { return m_wholeWord; }
    QCheckBox *MatchCaseBox() const { return m_matchCase; }
    QRadioButton *UpButton() const { return m_up; }
    QRadioButton *DownButton() const { return m_down; }

public slots:
    void FindClick();

signals:
    void find();

protected:
    // For the replace dialog, which adds its line and buttons.
    QFormLayout *fields() const { return m_fields; }
    QPushButton *addButton(const QString &caption);

private:
    QLineEdit *m_findEdit;
    QCheckBox *m_wholeWord;
    QCheckBox *m_matchCase;
    QRadioButton *m_up;
    QRadioButton *m_down;
    QFormLayout *m_fields;
    QVBoxLayout *m_buttons;
    QList<QPushButton *> m_actionButtons;
};
