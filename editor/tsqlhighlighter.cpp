/*
 * Supplies QScintilla's SQL lexer with Oracle word lists and lets eleven user-chosen attributes
 * colour it. keywords() hands the lexer one list per keyword set, and styleMap ties each lexer
 * style to the attribute that styles it. setAttributes(), setAttribute() and setBaseFont() all end
 * in applyAttribute(), which rebuilds the font and colours of every style mapped to an attribute.
 * They emit attributesChanged() after each change. An attribute's index in m_attributes is its
 * Attribute value, so lists passed in must keep the enum's order.
 */
#include "tsqlhighlighter.h"

namespace {
// Lexer styles of QsciLexerSQL (16 is the second keyword set, which the enum does not name).
struct StyleOfAttribute
{
    // A QsciLexerSQL style number.
    int style;
    // An Attribute value, which is also the index into m_attributes.
    int attribute;
};

// Double-quoted text is a quoted identifier in Oracle, not a string; q'[...]' is a string.
constexpr StyleOfAttribute styleMap[] = {
    {QsciLexerSQL::Default, TSQLHighlighter::SpaceAttri},
    {QsciLexerSQL::Comment, TSQLHighlighter::CommentAttri},
    {QsciLexerSQL::CommentLine, TSQLHighlighter::CommentAttri},
    {QsciLexerSQL::CommentDoc, TSQLHighlighter::CommentAttri},
    {QsciLexerSQL::PlusComment, TSQLHighlighter::CommentAttri},
    {QsciLexerSQL::CommentLineHash, TSQLHighlighter::CommentAttri},
    {QsciLexerSQL::CommentDocKeyword, TSQLHighlighter::CommentAttri},
    {QsciLexerSQL::CommentDocKeywordError, TSQLHighlighter::CommentAttri},
    {QsciLexerSQL::KeywordSet5, TSQLHighlighter::DataTypeAttri},
    {QsciLexerSQL::KeywordSet6, TSQLHighlighter::ExceptionAttri},
    {QsciLexerSQL::KeywordSet7, TSQLHighlighter::FunctionAttri},
    {QsciLexerSQL::Identifier, TSQLHighlighter::IdentifierAttri},
    {QsciLexerSQL::DoubleQuotedString, TSQLHighlighter::IdentifierAttri},
    {QsciLexerSQL::QuotedIdentifier, TSQLHighlighter::IdentifierAttri},
    {QsciLexerSQL::Keyword, TSQLHighlighter::KeyAttri},
    {16, TSQLHighlighter::KeyAttri},
    {QsciLexerSQL::PlusKeyword, TSQLHighlighter::KeyAttri},
    {QsciLexerSQL::Number, TSQLHighlighter::NumberAttri},
    {QsciLexerSQL::SingleQuotedString, TSQLHighlighter::StringAttri},
    {QsciLexerSQL::QuotedOperator, TSQLHighlighter::StringAttri},
    {QsciLexerSQL::Operator, TSQLHighlighter::SymbolAttri},
    {QsciLexerSQL::PlusPrompt, TSQLHighlighter::SymbolAttri},
    {QsciLexerSQL::KeywordSet8, TSQLHighlighter::VariableAttri},
};

// Keyword sets must be lower case; the lexer compares words in lower case. A word belongs to one
// set only: the lexer takes the first set that holds it.
const char sqlKeywords[] =
    "access add all alter analyze and any as asc audit between by cascade check cluster column "
    "comment commit compress connect constraint create cross current default delete desc "
    "disable distinct drop else enable exclusive exists explain file for foreign from full grant "
    "group having identified immediate in increment index initial inner insert intersect into is "
    "join key left like lock maxextents merge minus mode modify natural noaudit nocompress not "
    "nowait null of offline on online option or order outer pctfree plan primary prior "
    "privileges public references rename replace resource revoke right role rollback row rows "
    "savepoint schema select sequence session set share size start storage successful synonym "
    "table tablespace then to trigger truncate union unique update using validate values view "
    "whenever where with";
// Returned for keyword set 2, whose words the lexer shows in style 16.
const char plsqlKeywords[] =
    "autonomous_transaction begin body bulk case close collect constant continue cursor declare "
    "elsif end exception exception_init execute exit fetch forall function goto if loop nocopy "
    "open out package pragma procedure raise record ref return returning reverse subtype type "
    "when while";
// Returned for keyword set 4.
const char sqlPlusKeywords[] =
    "accept append archive break btitle clear col compute copy define del describe disconnect "
    "edit exec get host input list password pause print prompt quit recover rem remark "
    "repfooter repheader run save show shutdown spool startup store timing ttitle undefine "
    "var variable";
// Keyword sets 5 to 8 are shown in the styles KeywordSet5 to KeywordSet8, which styleMap gives to
// the data type, exception, function and variable attributes.
const char dataTypes[] =
    "bfile binary_double binary_float binary_integer blob boolean char character clob date dec "
    "decimal double float int integer interval long mlslabel natural naturaln nchar nclob number "
    "numeric nvarchar2 pls_integer positive positiven precision raw real rowid rowtype smallint "
    "string timestamp urowid varchar varchar2 xmltype";
const char exceptions[] =
    "access_into_null case_not_found collection_is_null cursor_already_open dup_val_on_index "
    "invalid_cursor invalid_number login_denied no_data_found no_data_needed not_logged_on "
    "others program_error rowtype_mismatch self_is_null storage_error subscript_beyond_count "
    "subscript_outside_limit sys_invalid_rowid timeout_on_resource too_many_rows value_error "
    "zero_divide";
const char functions[] =
    "abs acos add_months ascii asin atan avg bitand ceil chr coalesce concat cos count decode "
    "dump exp floor greatest initcap instr last_day least length listagg lower lpad ltrim max min "
    "mod months_between new_time next_day nullif nvl nvl2 power rank regexp_instr regexp_like "
    "regexp_replace regexp_substr round row_number rpad rtrim sign sin soundex sqrt stddev substr "
    "sum sys_context sys_guid tan to_char to_date to_number to_timestamp translate trim trunc "
    "upper userenv variance";
// Pseudo-columns and the values PL/SQL reads like variables.
const char variables[] = "currval level nextval rownum sql sqlcode sqlerrm sysdate systimestamp "
                         "uid user";
} // namespace

// m_baseFont is built in the initialiser list because the body's setAttributes() copies it into
// every style.
TSQLHighlighter::TSQLHighlighter(QObject *parent)
    : QsciLexerSQL(parent), m_baseFont(QStringLiteral("Courier New"), 10)
{
    // If Courier New is missing, the hint lets Qt's font matching fall back to some fixed-pitch
    // font.
    m_baseFont.setStyleHint(QFont::TypeWriter);
    setDefaultFont(m_baseFont);
    setDefaultColor(Qt::black);
    setDefaultPaper(Qt::white);
    // With this off, a '#' does not start a line comment.
    setHashComments(false);
    // This must come after setDefaultColor() and setDefaultPaper(): an attribute with no valid
    // colour takes these defaults.
    setAttributes(defaultAttributes());
}

// Sets are numbered from 1 as QScintilla asks for them. Any set not listed here has no words.
const char *TSQLHighlighter::keywords(int set) const
{
    switch (set) {
    case 1:
        return sqlKeywords;
    case 2:
        return plsqlKeywords;
    case 4:
        return sqlPlusKeywords;
    case 5:
        return dataTypes;
    case 6:
        return exceptions;
    case 7:
        return functions;
    case 8:
        return variables;
    default:
        return nullptr;
    }
}

// QScintilla sets up only the styles that have a description; the second keyword set has none.
QString TSQLHighlighter::description(int style) const
{
    // Any style other than 16 keeps the base lexer's description.
    return style == 16 ? QStringLiteral("PL/SQL keyword") : QsciLexerSQL::description(style);
}

QList<THighlighterAttribute> TSQLHighlighter::defaultAttributes()
{
    // Fields the lambda does not set keep THighlighterAttribute's own defaults.
    auto attr = [](const char *name, QColor fg, bool bold = false, bool italic = false) {
        THighlighterAttribute a;
        a.name = QString::fromLatin1(name);
        a.foreground = fg;
        a.bold = bold;
        a.italic = italic;
        return a;
    };
    // The order must match the Attribute enum, because the list index is the attribute.
    return {
        attr("CommentAttri", Qt::darkGreen, false, true),
        attr("DataTypeAttri", Qt::darkBlue, true),
        attr("ExceptionAttri", Qt::darkMagenta, true),
        attr("FunctionAttri", Qt::darkCyan),
        attr("IdentifierAttri", Qt::black),
        attr("KeyAttri", Qt::blue, true),
        attr("NumberAttri", Qt::darkRed),
        attr("SpaceAttri", QColor()),
        attr("StringAttri", Qt::red),
        attr("SymbolAttri", Qt::black),
        attr("VariableAttri", Qt::darkYellow),
    };
}

// A linear scan that returns the first match. A style missing from styleMap gives -1 and is never
// recoloured.
int TSQLHighlighter::attributeOfStyle(int style)
{
    for (const auto &m : styleMap) {
        if (m.style == style)
            return m.attribute;
    }
    return -1;
}

void TSQLHighlighter::setAttribute(int index, const THighlighterAttribute &attribute)
{
    // An index out of range is ignored, and no signal is emitted.
    if (index < 0 || index >= m_attributes.size())
        return;
    m_attributes[index] = attribute;
    // Only the styles of this one attribute are rebuilt.
    applyAttribute(index);
    emit attributesChanged();
}

void TSQLHighlighter::setAttributes(const QList<THighlighterAttribute> &attributes)
{
    m_attributes = attributes;
    // If the list is shorter than styleMap expects, styles mapped past its end keep whatever they
    // had.
    for (int i = 0; i < m_attributes.size(); ++i)
        applyAttribute(i);
    emit attributesChanged();
}

void TSQLHighlighter::setBaseFont(const QFont &font)
{
    // The member is updated first, because applyAttribute() starts from a copy of it.
    m_baseFont = font;
    setDefaultFont(font);
    // Every style's font is rebuilt from the new base, keeping each attribute's bold and italic.
    setAttributes(m_attributes);
}

void TSQLHighlighter::applyAttribute(int index)
{
    // The caller must pass an index within m_attributes, because nothing checks it here.
    const THighlighterAttribute &a = m_attributes[index];
    QFont f = m_baseFont;
    f.setBold(a.bold);
    f.setItalic(a.italic);
    f.setUnderline(a.underline);
    f.setStrikeOut(a.strikeOut);
    // An invalid colour means "use the default": SpaceAttri's QColor() becomes the black set in
    // the constructor.
    const QColor fg = a.foreground.isValid() ? a.foreground : QsciLexer::defaultColor();
    const QColor bg = a.background.isValid() ? a.background : QsciLexer::defaultPaper();
    // One attribute can cover several styles: CommentAttri, index 0, sets all seven comment
    // styles.
    for (const auto &m : styleMap) {
        if (m.attribute != index)
            continue;
        setColor(fg, m.style);
        setPaper(bg, m.style);
        setFont(f, m.style);
    }
}
