// The registry key of the editor's options, the Environment Options dialog and the editor's
// part of the window-state storage.
#include "editoractions.h"
#include "editorfixture.h"
#include "editorsettings.h"
#include "qtprinters.h"
#include "tautocorrect.h"
#include "tcolorgrid.h"
#include "teditconfigform.h"
#include "tformstorage.h"
#include "tregistry.h"
#include "tsqlhighlighter.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

namespace {
void writeValue(const QString &subkey, const QString &name, const QString &value)
{
    TRegistry reg;
    // An ASSERT inside a void helper returns from the helper only; the calling test goes on.
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software\\QUILLON\\SQL\\") + subkey));
    reg.writeString(name, value);
}

// Returns marker texts instead of failing, so a missing key or value shows up in the failing
// expectation. The key is opened read-only.
QString readValue(const QString &subkey, const QString &name)
{
    TRegistry reg;
    if (!reg.openKeyReadOnly(QStringLiteral("Software\\QUILLON\\SQL\\") + subkey))
        return QStringLiteral("<no key>");
    return reg.valueExists(name) ? reg.readString(name) : QStringLiteral("<no value>");
}

// Sets every option and gutter flag the same way, so a later load has to change each one whose
// default differs.
void flipAll(TSQLEditor *editor, bool on)
{
    for (int o = 0; o < TEditorOptionCount; ++o)
        editor->setOption(TEditorOption(o), on);
    editor->autoCorrect()->setEnabled(on);
    editor->setGutterVisible(on);
    editor->setShowLineNumbers(on);
    editor->setGutterAutoSize(on);
}
} // namespace

TEST_F(EditorTest, FirstRunGivesTheDefaults)
{
    // Everything is switched on first, so each false expectation below shows that loading actually
    // wrote the default.
    flipAll(editor.get(), true);
    LoadEditorSettings(editor.get());
    for (TEditorOption o : {eoAutoIndent, eoDragDropEditing, eoScrollPastEof, eoScrollPastEol,
                            eoTabsToSpaces, eoSmartTabs, eoTrimTrailingSpaces})
        EXPECT_TRUE(editor->option(o)) << o;
    for (TEditorOption o :
         {eoDropFiles, eoHalfPageScroll, eoNoCaret, eoNoSelection, eoScrollByOneLess})
        EXPECT_FALSE(editor->option(o)) << o;
    EXPECT_TRUE(editor->autoCorrect()->isEnabled());
    EXPECT_FALSE(editor->gutterVisible());
    EXPECT_FALSE(editor->showLineNumbers());
    EXPECT_FALSE(editor->gutterAutoSize());
    EXPECT_FALSE(TRegistry().keyExists(QStringLiteral("Software\\QUILLON\\SQL")))
        << "reading creates nothing";
}

TEST_F(EditorTest, AnyIntegerCountsAndOtherTextGivesTheDefault)
{
    const struct
    {
        const char *subkey, *name, *value;
        bool expected;
    } cases[] = {
        {"Editor", "NoCaret", "2", true},         {"Editor", "NoCaret", "-1", true},
        {"Editor", "AutoIndent", "0", false},     {"Editor", "AutoIndent", "x", true},
        {"Editor", "DropFiles", "x", false},      {"Editor", "DropFiles", "", false},
        {"Editor", "SmartTabs", "1.5", true},     {"Gutter", "Visible", "7", true},
        {"Editor", "AutoCorrection", "0", false}, {"Gutter", "ShowLineNumbers", "1", true},
    };
    for (const auto &c : cases) {
        // Removing the registry file before each case leaves only that case's value in storage.
        QFile::remove(TRegistry::filePath());
        writeValue(QLatin1String(c.subkey), QLatin1String(c.name), QLatin1String(c.value));
        const TEditorSettings read = readEditorSettings();
        TEditorSettings expected = defaultEditorSettings();
        // The expected settings start from the defaults; only the entry whose subkey and value
        // name match the case is changed.
        for (const TEditorSettingInfo &info : editorSettingTable()) {
            if (QLatin1String(info.subkey) == QLatin1String(c.subkey) &&
                QLatin1String(info.value) == QLatin1String(c.name))
                settingValue(expected, info) = c.expected;
        }
        EXPECT_EQ(read, expected) << c.name << "=" << c.value;
    }
    // And the editor follows what was read.
    QFile::remove(TRegistry::filePath());
    writeValue(QStringLiteral("Editor"), QStringLiteral("NoCaret"), QStringLiteral("2"));
    LoadEditorSettings(editor.get());
    EXPECT_TRUE(editor->option(eoNoCaret));
}

TEST_F(EditorTest, SavedSettingsAreOnesAndZerosThatReadBack)
{
    TEditorSettings s = defaultEditorSettings();
    s.options[eoNoCaret] = true;
    s.options[eoAutoIndent] = false;
    s.gutterVisible = true;
    // Values are stored as 1 and 0, and values still at their defaults are written too, as
    // ShowLineNumbers "0" shows.
    SaveEditorSettings(s);
    EXPECT_EQ(readValue(QStringLiteral("Editor"), QStringLiteral("NoCaret")), QStringLiteral("1"));
    EXPECT_EQ(readValue(QStringLiteral("Editor"), QStringLiteral("AutoIndent")),
              QStringLiteral("0"));
    EXPECT_EQ(readValue(QStringLiteral("Gutter"), QStringLiteral("Visible")), QStringLiteral("1"));
    EXPECT_EQ(readValue(QStringLiteral("Gutter"), QStringLiteral("ShowLineNumbers")),
              QStringLiteral("0"));
    EXPECT_EQ(readEditorSettings(), s);
}

TEST_F(EditorTest, UncheckedGutterKeepsTheEditorsLineNumbersButStoresTheBox)
{
    editor->setGutterVisible(true);
    editor->setShowLineNumbers(true);
    TEditConfigForm form;
    FillOptionsDialog(&form, editor.get());
    EXPECT_TRUE(form.checkBox(QStringLiteral("Visible"))->isChecked());
    EXPECT_TRUE(form.checkBox(QStringLiteral("ShowLineNumbers"))->isChecked());
    form.checkBox(QStringLiteral("Visible"))->setChecked(false);
    form.checkBox(QStringLiteral("ShowLineNumbers"))->setChecked(false);
    form.checkBox(QStringLiteral("HalfPageScroll"))->setChecked(true);
    form.checkBox(QStringLiteral("AutoCorrection"))->setChecked(false);
    form.accept();
    ApplyOptionsDialog(&form, editor.get());
    SaveEditorSettings(form.settings());

    EXPECT_FALSE(editor->gutterVisible());
    // Unchecking Visible hides the gutter but leaves the editor's line-number flag alone, even
    // though the unchecked box is what gets stored.
    EXPECT_TRUE(editor->showLineNumbers()) << "left as it was";
    EXPECT_TRUE(editor->option(eoHalfPageScroll));
    EXPECT_FALSE(editor->autoCorrect()->isEnabled());
    EXPECT_EQ(readValue(QStringLiteral("Gutter"), QStringLiteral("ShowLineNumbers")),
              QStringLiteral("0"));

    // Checked again, the gutter takes its numbers from the box.
    TEditConfigForm again;
    FillOptionsDialog(&again, editor.get());
    again.checkBox(QStringLiteral("Visible"))->setChecked(true);
    again.checkBox(QStringLiteral("ShowLineNumbers"))->setChecked(false);
    ApplyOptionsDialog(&again, editor.get());
    EXPECT_TRUE(editor->gutterVisible());
    // With Visible checked again, the editor's line numbers follow the box.
    EXPECT_FALSE(editor->showLineNumbers());
}

TEST_F(EditorTest, OptionsDialogHasTheCaptionsOfEveryValue)
{
    TEditConfigForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Environment Options"));
    EXPECT_EQ(form.pages()->tabText(0), QStringLiteral("Editor"));
    EXPECT_EQ(form.pages()->tabText(1), QStringLiteral("Colour"));
    // The captions follow editorSettingTable's order, and "&&" shows as a single ampersand in a Qt
    // check-box label.
    const QStringList captions = {"Auto Indent",
                                  "Drag && Drop Editing",
                                  "Allow Drop Files",
                                  "Half Page Scroll",
                                  "No Caret",
                                  "No Selection",
                                  "Scroll By One Less",
                                  "Scroll Past End Of File",
                                  "Scroll Past End Of Line",
                                  "Convert Tabs to Spaces",
                                  "Smart Tabs",
                                  "Trim Trailing Spaces",
                                  "Auto Correction",
                                  "Autosize",
                                  "Gutter Visible",
                                  "Show Line Numbers"};
    QStringList shown;
    for (const TEditorSettingInfo &info : editorSettingTable())
        shown << form.checkBox(QLatin1String(info.value))->text();
    EXPECT_EQ(shown, captions);

    FillOptionsDialog(&form, editor.get());
    QStringList elements;
    for (int i = 0; i < form.elementList()->count(); ++i)
        elements << form.elementList()->item(i)->text();
    // The eleven element names appear in the attributes' index order, since
    // setCurrentRow(KeyAttri) below selects the key element.
    EXPECT_EQ(elements, (QStringList{"CommentAttri", "DataTypeAttri", "ExceptionAttri",
                                     "FunctionAttri", "IdentifierAttri", "KeyAttri", "NumberAttri",
                                     "SpaceAttri", "StringAttri", "SymbolAttri", "VariableAttri"}));
}

TEST_F(EditorTest, ColourTabEditsTheSelectedElement)
{
    TEditConfigForm form;
    FillOptionsDialog(&form, editor.get());
    form.show();
    form.pages()->setCurrentIndex(1);
    form.elementList()->setCurrentRow(TSQLHighlighter::KeyAttri);
    // The key element starts blue and bold.
    EXPECT_EQ(form.colorGrid()->foregroundColor(), QColor(Qt::blue));
    EXPECT_TRUE(form.boldBox()->isChecked());

    TColorGrid *grid = form.colorGrid();
    const int red = TColorGrid::indexOf(Qt::red), yellow = TColorGrid::indexOf(Qt::yellow);
    // A left click picks the foreground colour and a right click the background, as the checks on
    // the attribute below show.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(red).center());
    QTest::mouseClick(grid, Qt::RightButton, {}, grid->cellRect(yellow).center());
    form.underlineBox()->setChecked(true);
    form.boldBox()->setChecked(false);

    const THighlighterAttribute a = form.highlighter()->attribute(TSQLHighlighter::KeyAttri);
    EXPECT_EQ(a.foreground, QColor(Qt::red));
    EXPECT_EQ(a.background, QColor(Qt::yellow));
    EXPECT_TRUE(a.underline);
    EXPECT_FALSE(a.bold);
    EXPECT_EQ(editor->highlighter()->attribute(TSQLHighlighter::KeyAttri).foreground,
              QColor(Qt::blue))
        << "the editor waits for OK";

    // Selecting another element shows it without changing it.
    const THighlighterAttribute comment = form.highlighter()->attribute(0);
    form.elementList()->setCurrentRow(0);
    EXPECT_EQ(form.highlighter()->attribute(0), comment);
    // Row 0, the comment element, shows italic.
    EXPECT_TRUE(form.italicBox()->isChecked());
}

TEST_F(EditorTest, ConfigureEditorChangesNothingOnCancelAndStoresOnOk)
{
    const QList<THighlighterAttribute> before = editor->highlighter()->attributes();
    auto changeColours = [](QWidget *w, bool ok) {
        auto *form = qobject_cast<TEditConfigForm *>(w);
        ASSERT_NE(form, nullptr);
        form->elementList()->setCurrentRow(TSQLHighlighter::StringAttri);
        TColorGrid *grid = form->colorGrid();
        // Grid cell 0 gives black, as the check after OK confirms.
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(0).center());
        form->checkBox(QStringLiteral("NoCaret"))->setChecked(true);
        ok ? form->accept() : form->reject();
    };
    whenModal([&](QWidget *w) { changeColours(w, false); });
    configureEditor(editor.get(), nullptr);
    EXPECT_EQ(editor->highlighter()->attributes(), before);
    EXPECT_FALSE(editor->option(eoNoCaret));
    // Cancel writes nothing, not even the Editor key.
    EXPECT_FALSE(TRegistry().keyExists(QStringLiteral("Software\\QUILLON\\SQL\\Editor")));

    whenModal([&](QWidget *w) { changeColours(w, true); });
    configureEditor(editor.get(), nullptr);
    EXPECT_EQ(editor->highlighter()->attribute(TSQLHighlighter::StringAttri).foreground,
              QColor(Qt::black));
    EXPECT_TRUE(editor->option(eoNoCaret));
    EXPECT_EQ(readValue(QStringLiteral("Editor"), QStringLiteral("NoCaret")), QStringLiteral("1"));
}

TEST_F(EditorTest, EditorStateRoundTripsThroughTheWindowStorage)
{
    TFormStorage storage(QStringLiteral("SQL"));
    // Nothing stored: the editor keeps what it starts with.
    restoreEditorState(editor.get(), storage);
    EXPECT_EQ(editor->completionStrings(), TSQLEditor::defaultCompletionStrings());
    EXPECT_EQ(editor->highlighter()->attributes(), TSQLHighlighter::defaultAttributes());

    THighlighterAttribute space = editor->highlighter()->attribute(TSQLHighlighter::SpaceAttri);
    space.background = QColor(Qt::darkBlue);
    space.strikeOut = true;
    editor->highlighter()->setAttribute(TSQLHighlighter::SpaceAttri, space);
    THighlighterAttribute key = editor->highlighter()->attribute(TSQLHighlighter::KeyAttri);
    key.foreground = QColor();
    key.bold = false;
    editor->highlighter()->setAttribute(TSQLHighlighter::KeyAttri, key);
    // Texts that hold "=", spaces or an empty entry check that the stored lists keep names and
    // values apart.
    editor->setCompletionStrings({"a b", "", "c=d"});
    // Only the first three defaults plus a rebound ecDeleteLine are kept, so restoring must
    // replace the bindings rather than merge them with the defaults.
    TKeyBindings keys = editor->keyBindings().mid(0, 3);
    keys << TKeyBinding{"ecDeleteLine", QKeySequence(QStringLiteral("Ctrl+="))};
    editor->setKeyBindings(keys);
    editor->autoCorrect()->setPairs({{"teh", "the"}, {"a=b", "c d"}});
    saveEditorState(editor.get(), storage);

    // A fresh editor shows that everything it gets comes from the storage.
    TSQLEditor next;
    restoreEditorState(&next, storage);
    EXPECT_EQ(next.highlighter()->attributes(), editor->highlighter()->attributes());
    EXPECT_EQ(next.completionStrings(), editor->completionStrings());
    EXPECT_EQ(next.keyBindings(), keys);
    EXPECT_EQ(next.autoCorrect()->pairs(), editor->autoCorrect()->pairs());

    // Emptied lists stay empty.
    editor->setCompletionStrings({});
    editor->autoCorrect()->setPairs({});
    saveEditorState(editor.get(), storage);
    // next still holds the earlier lists, so the stored empty lists must overwrite them rather
    // than be skipped.
    restoreEditorState(&next, storage);
    EXPECT_TRUE(next.completionStrings().isEmpty());
    EXPECT_TRUE(next.autoCorrect()->pairs().isEmpty());
}
