#pragma once

#include "thighlighterattribute.h"

#include <Qsci/qscilexersql.h>

#include <QFont>
#include <QList>

// The SQL lexer in Oracle's dialect: SQL and PL/SQL keywords, data types, predefined exceptions,
// built-in functions and pseudo-columns each in a keyword set of their own, and the eleven
// highlighter attributes the user colours, each spread over the lexer styles it stands for.
class TSQLHighlighter : public QsciLexerSQL
{
    Q_OBJECT

public:
    enum Attribute {
        CommentAttri,
        DataTypeAttri,
        ExceptionAttri,
        FunctionAttri,
        IdentifierAttri,
        KeyAttri,
        NumberAttri,
        SpaceAttri,
        StringAttri,
        SymbolAttri,
        VariableAttri,
    };
    static constexpr int AttributeCount = VariableAttri + 1;

    explicit TSQLHighlighter(QObject *parent = nullptr);

    const char *keywords(int set) const override;
    QString description(int style) const override;

    int attributeCount() const { return int(m_attributes.size()); }
    THighlighterAttribute attribute(int index) const { return m_attributes.value(index); }
    void setAttribute(int index, const THighlighterAttribute &attribute);
    QList<THighlighterAttribute> attributes() const { return m_attributes; }
    void setAttributes(const QList<THighlighterAttribute> &attributes);
    static QList<THighlighterAttribute> defaultAttributes();

    // The attribute that colours a lexer style, -1 for none.
    static int attributeOfStyle(int style);

    QFont baseFont() const { return m_baseFont; }
    void setBaseFont(const QFont &font);

signals:
    void attributesChanged();

private:
    void applyAttribute(int index);

    QList<THighlighterAttribute> m_attributes;
    QFont m_baseFont;
};
