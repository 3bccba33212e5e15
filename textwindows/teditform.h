#pragma once

#include "tsavablewindow.h"
#include "ttextfile.h"

#include <QWidget>
#include <memory>

class QAction;
class QPlainTextEdit;
class QTextDocument;

// The plain text editor: one text, a small tool bar, and the main window's "Editor" menu for its
// file commands.
class TEditForm : public QWidget, public TSavableWindow
{
    Q_OBJECT
public:
    explicit TEditForm(QWidget *parent = nullptr);
    ~TEditForm() override;

    QPlainTextEdit *Editor() const { return m_editor; }
    // The full path, or "Untitled" for a new text.
    QString fileName() const { return m_fileName; }
    TTextFile::Encoding encoding() const { return m_encoding; }
    QAction *action(const QString &objectName) const;

    // The file commands. Failures throw with the system's message; the text and the file name
    // stay as they were. Save and SaveAs return false when the user cancelled.
    void Open();
    bool Save();
    bool SaveAs();
    void ChooseFont();
    // Loads a file given by path, as a dropped file is.
    void OpenFile(const QString &path);
    bool querySaveChanges() override { return mayDiscard(); }

signals:
    // The "Find..." button: the main window shows its find dialog.
    void findRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when the text may be replaced: not modified, or saved or given up on the question.
    bool mayDiscard();
    void load(const QString &path);
    std::unique_ptr<QTextDocument> readDocument(const QString &path, TTextFile::Encoding &encoding);
    void setFileName(const QString &path);

    QPlainTextEdit *m_editor;
    QString m_fileName;
    TTextFile::Encoding m_encoding = TTextFile::Utf8;
    bool m_loading = false;
};
