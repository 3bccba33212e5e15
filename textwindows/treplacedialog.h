#pragma once

#include "tfinddialog.h"

// The replace dialog: the find dialog with the replacement text and the Replace and Replace All
// buttons.
class TReplaceDialog : public TFindDialog
{
    Q_OBJECT
public:
    explicit TReplaceDialog(QWidget *parent = nullptr);

    QString replaceText() const;
    void setReplaceText(const QString &text);
    QLineEdit *ReplaceEdit() const { return m_replaceEdit; }

public slots:
    void ReplaceClick();
    void ReplaceAllClick();

signals:
    // options carries which button it was.
    void replace(const TFindOptions &options);

private:
    QLineEdit *m_replaceEdit;
};
