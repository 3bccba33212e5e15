/*
 * Builds the Environment Options dialog: one check box per entry of editorSettingTable, a field
 * for the NULL text, and a colour page whose list, grid and style boxes edit the attributes held
 * by the preview editor's own highlighter. FillOptionsDialog copies an editor's attributes and
 * settings and the shared grid NULL text into the dialog and fills the element list, and
 * ApplyOptionsDialog copies them back. settings() and setSettings find each check box in m_boxes
 * by the table's value name. ElementListClick shows an attribute with m_showing set, so the
 * toggles it causes are not written back by AttributeChange.
 */
#include "teditconfigform.h"

#include "dialogbuttons.h"
#include "tautocorrect.h"
#include "tcolorgrid.h"
#include "tgridoptions.h"
#include "tsqleditor.h"
#include "tsqlhighlighter.h"
#include "tuserinterface.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TEditConfigForm::TEditConfigForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Environment Options"));

    PageControl1 = new QTabWidget(this);

    auto *editorPage = new QWidget;
    auto *options = new QGroupBox(QStringLiteral("Options"));
    auto *optionGrid = new QGridLayout(options);
    auto *gutter = new QGroupBox(QStringLiteral("Gutter"));
    auto *gutterBox = new QVBoxLayout(gutter);
    int row = 0;
    for (const TEditorSettingInfo &info : editorSettingTable()) {
        auto *box = new QCheckBox(QString::fromLatin1(info.caption));
        box->setObjectName(QString::fromLatin1(info.value));
        // m_boxes is keyed by value name, the same key that settings() and setSettings look boxes
        // up by.
        m_boxes.insert(QString::fromLatin1(info.value), box);
        if (QLatin1String(info.subkey) == QLatin1String("Gutter")) {
            gutterBox->addWidget(box);
        } else {
            // Boxes outside the gutter fill columns of seven, e.g. the eighth such box (row 7)
            // lands in row 0 of column 1.
            optionGrid->addWidget(box, row % 7, row / 7);
            ++row;
        }
    }
    gutterBox->addStretch();
    // How the result grids show NULL: a value of its own, never an empty text.
    auto *nullLabel = new QLabel(QStringLiteral("Show NULL in grids as"));
    NullTextEdit = new QLineEdit;
    NullTextEdit->setObjectName(QStringLiteral("NullText"));
    nullLabel->setBuddy(NullTextEdit);
    // The check boxes use only rows 0 to 6, and row 7 is left empty as the stretch row set below,
    // so the NULL field sits under them in row 8.
    optionGrid->addWidget(nullLabel, 8, 0);
    optionGrid->addWidget(NullTextEdit, 8, 1);
    optionGrid->setRowStretch(7, 1);
    auto *editorLayout = new QHBoxLayout(editorPage);
    editorLayout->addWidget(options, 2);
    editorLayout->addWidget(gutter, 1);
    PageControl1->addTab(editorPage, QStringLiteral("Editor"));

    auto *colourPage = new QWidget;
    ElementList = new QListWidget;
    ElementList->setObjectName(QStringLiteral("ElementList"));
    auto *elementLabel = new QLabel(QStringLiteral("&Element:"));
    elementLabel->setBuddy(ElementList);
    ColorGrid = new TColorGrid;
    ColorGrid->setObjectName(QStringLiteral("ColorGrid"));
    auto *hint = new QLabel(QStringLiteral("Left Click = Foreground   Right Click = Background"));
    BoldBox = new QCheckBox(QStringLiteral("&Bold"));
    ItalicBox = new QCheckBox(QStringLiteral("&Italic"));
    UnderlineBox = new QCheckBox(QStringLiteral("&Underline"));
    StrikeOutBox = new QCheckBox(QStringLiteral("&Strike Out"));
    // The preview's highlighter is the dialog's working copy of the attributes: highlighter()
    // returns it, and AttributeChange recolours this editor so each edit shows at once.
    Preview = new TSQLEditor;
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setText(QStringLiteral("-- sample\nSELECT ename, NVL(comm, 0) + 1.5 AS pay\n"
                                    "  FROM emp WHERE hiredate < SYSDATE AND job = 'CLERK';\n"
                                    "DECLARE n NUMBER;\nBEGIN NULL;\n"
                                    "EXCEPTION WHEN NO_DATA_FOUND THEN NULL; END;"));
    Preview->setReadOnly(true);
    Preview->setMinimumHeight(110);

    auto *styles = new QGroupBox(QStringLiteral("Text Attributes"));
    auto *styleBox = new QVBoxLayout(styles);
    for (QCheckBox *b : {BoldBox, ItalicBox, UnderlineBox, StrikeOutBox})
        styleBox->addWidget(b);
    auto *left = new QVBoxLayout;
    left->addWidget(elementLabel);
    left->addWidget(ElementList);
    auto *right = new QVBoxLayout;
    right->addWidget(ColorGrid);
    right->addWidget(hint);
    right->addWidget(styles);
    right->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto *colourLayout = new QVBoxLayout(colourPage);
    colourLayout->addLayout(top);
    colourLayout->addWidget(Preview);
    PageControl1->addTab(colourPage, QStringLiteral("Colour"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(okCancelRow(this));

    // Changing the current element loads its attributes into the grid and the style boxes.
    connect(ElementList, &QListWidget::currentRowChanged, this,
            guarded([this](int) { ElementListClick(); }, this));
    connect(ColorGrid, &TColorGrid::changed, this, guarded([this] { AttributeChange(); }, this));
    for (QCheckBox *b : {BoldBox, ItalicBox, UnderlineBox, StrikeOutBox})
        connect(b, &QCheckBox::toggled, this, guarded([this](bool) { AttributeChange(); }, this));
}

TSQLHighlighter *TEditConfigForm::highlighter() const
{
    return Preview->highlighter();
}

TEditorSettings TEditConfigForm::settings() const
{
    TEditorSettings s;
    for (const TEditorSettingInfo &info : editorSettingTable())
        settingValue(s, info) = m_boxes.value(QString::fromLatin1(info.value))->isChecked();
    return s;
}

void TEditConfigForm::setSettings(const TEditorSettings &settings)
{
    for (const TEditorSettingInfo &info : editorSettingTable())
        m_boxes.value(QString::fromLatin1(info.value))->setChecked(settingValue(settings, info));
}

void TEditConfigForm::ElementListClick()
{
    const int i = ElementList->currentRow();
    if (i < 0)
        return;
    // The list row is used as the attribute index, which holds because FillOptionsDialog adds the
    // names in attribute order.
    const THighlighterAttribute a = highlighter()->attribute(i);
    // Showing an element is no change of it.
    m_showing = true;
    // A colour outside the grid's sixteen gives index -1, so no cell is marked for it.
    ColorGrid->setSelection(TColorGrid::indexOf(a.foreground), TColorGrid::indexOf(a.background));
    BoldBox->setChecked(a.bold);
    ItalicBox->setChecked(a.italic);
    UnderlineBox->setChecked(a.underline);
    StrikeOutBox->setChecked(a.strikeOut);
    m_showing = false;
}

void TEditConfigForm::AttributeChange()
{
    const int i = ElementList->currentRow();
    // Without the m_showing check, each setChecked in ElementListClick would fire toggled and
    // write back an attribute mixed from the old and new element.
    if (m_showing || i < 0)
        return;
    THighlighterAttribute a = highlighter()->attribute(i);
    // With no grid colour picked, the colour is invalid, which the attribute takes to mean the
    // editor's own text or paper colour.
    a.foreground = ColorGrid->foregroundColor();
    a.background = ColorGrid->backgroundColor();
    a.bold = BoldBox->isChecked();
    a.italic = ItalicBox->isChecked();
    a.underline = UnderlineBox->isChecked();
    a.strikeOut = StrikeOutBox->isChecked();
    highlighter()->setAttribute(i, a);
    Preview->recolor();
}

void FillOptionsDialog(TEditConfigForm *form, const TSQLEditor *editor)
{
    const TSQLHighlighter *source = editor->highlighter();
    TSQLHighlighter *target = form->highlighter();
    // Copies only as many attributes as both highlighters have; e.g. 12 in the editor and 10 in
    // the dialog copies the first 10.
    for (int i = 0; i < source->attributeCount() && i < target->attributeCount(); ++i)
        target->setAttribute(i, source->attribute(i));
    form->elementList()->clear();
    // The list row equals the attribute index, which ElementListClick and AttributeChange rely on.
    for (int i = 0; i < target->attributeCount(); ++i)
        form->elementList()->addItem(target->attribute(i).name);
    form->setSettings(editorSettingsOf(editor));
    // The NULL text comes from the shared TGridOptions instance, not from the editor.
    form->nullTextEdit()->setText(TGridOptions::instance().nullText());
}

void ApplyOptionsDialog(const TEditConfigForm *form, TSQLEditor *editor)
{
    const TSQLHighlighter *source = form->highlighter();
    TSQLHighlighter *target = editor->highlighter();
    for (int i = 0; i < source->attributeCount() && i < target->attributeCount(); ++i)
        target->setAttribute(i, source->attribute(i));
    editor->recolor();

    TGridOptions::instance().setNullText(form->nullTextEdit()->text());
    const TEditorSettings s = form->settings();
    for (int o = 0; o < TEditorOptionCount; ++o)
        editor->setOption(TEditorOption(o), s.options[o]);
    editor->setGutterAutoSize(s.gutterAutosize);
    if (s.gutterVisible) {
        editor->setGutterVisible(true);
        editor->setShowLineNumbers(s.showLineNumbers);
    } else {
        editor->setGutterVisible(false);
    }
    editor->autoCorrect()->setEnabled(s.autoCorrection);
}
