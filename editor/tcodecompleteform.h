#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

// "Code Completion Strings": the completion list in a memo, one string per line.
class TCodeCompleteForm : public QDialog
{
    Q_OBJECT

public:
    explicit TCodeCompleteForm(QWidget *parent = nullptr);

    QStringList lines() const;
    void setLines(const QStringList &lines);
    QPlainTextEdit *memo() const { return Memo1; }

private:
    QPlainTextEdit *Memo1;
};
