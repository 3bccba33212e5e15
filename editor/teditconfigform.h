#pragma once

#include "editorsettings.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TColorGrid;
class TSQLEditor;
class TSQLHighlighter;

// "Environment Options": the editor's options on the tab "Editor" and the highlighter's colours
// on the tab "Colour", worked on in the dialog's own highlighter until OK.
class TEditConfigForm : public QDialog
{
    Q_OBJECT

public:
    explicit TEditConfigForm(QWidget *parent = nullptr);

    TSQLHighlighter *highlighter() const;
    TEditorSettings settings() const;
    void setSettings(const TEditorSettings &settings);

    // The check box of a registry value ("AutoIndent", "Visible", ...).
    QCheckBox *checkBox(const QString &valueName) const { return m_boxes.value(valueName); }
    QListWidget *elementList() const { return ElementList; }
    TColorGrid *colorGrid() const { return ColorGrid; }
    QCheckBox *boldBox() const { return BoldBox; }
    QCheckBox *italicBox() const { return ItalicBox; }
    QCheckBox *underlineBox() const { return UnderlineBox; }
    QCheckBox *strikeOutBox() const { return StrikeOutBox; }
    QTabWidget *pages() const { return PageControl1; }
    // The text the result grids show for NULL.
    QLineEdit *nullTextEdit() const { return NullTextEdit; }

private:
    void ElementListClick();
    void AttributeChange();

    QTabWidget *PageControl1;
    QHash<QString, QCheckBox *> m_boxes;
    QListWidget *ElementList;
    TColorGrid *ColorGrid;
    QCheckBox *BoldBox;
    QCheckBox *ItalicBox;
    QCheckBox *UnderlineBox;
    QCheckBox *StrikeOutBox;
    QLineEdit *NullTextEdit;
    TSQLEditor *Preview;
    bool m_showing = false;
};

// Copies the editor's attributes and options into the dialog.
void FillOptionsDialog(TEditConfigForm *form, const TSQLEditor *editor);
// Copies the dialog's attributes and options into the editor. An unchecked "Gutter Visible"
// hides the gutter and leaves its line numbers as they were.
void ApplyOptionsDialog(const TEditConfigForm *form, TSQLEditor *editor);
