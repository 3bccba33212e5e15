/*
 * Shows a list of strings as the lines of a plain text edit without wrapping; setLines joins them
 * with line breaks and lines() splits the text back.
 */
#include "tcodecompleteform.h"

#include "dialogbuttons.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TCodeCompleteForm::TCodeCompleteForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Code Completion Strings"));
    resize(420, 300);
    Memo1 = new QPlainTextEdit;
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(okCancelRow(this));
}

QStringList TCodeCompleteForm::lines() const
{
    const QString text = Memo1->toPlainText();
    // Empty text gives an empty list rather than a list holding one empty string.
    if (text.isEmpty())
        return {};
    // e.g. "a\nb\n" splits into "a", "b", "" and the trailing empty entry is dropped below; only
    // one is dropped, so "a\n\n" still yields "a" and one empty line.
    QStringList out = text.split(u'\n');
    // A memo's lines end at its last line break; nothing follows it.
    if (out.last().isEmpty())
        out.removeLast();
    return out;
}

void TCodeCompleteForm::setLines(const QStringList &lines)
{
    Memo1->setPlainText(lines.join(u'\n'));
}
