// The statement texts of sequences, synonyms, views, stored code and tablespaces, and the choice
// of text by the kind of the selected object.
#include "tobjectddl.h"

#include "sqltext.h"
#include "tappcontext.h"

#include <cmath>

namespace {

// A value's own line end, as the access component delivers it (CR LF), or a bare LF.
bool chopLineBreak(QString &text)
{
    // CR LF is tested before a bare LF so that both characters go; only one line end is removed,
    // so "a\n\n" becomes "a\n".
    if (text.endsWith(QLatin1String("\r\n"))) {
        text.chop(2);
        return true;
    }
    if (text.endsWith(u'\n')) {
        text.chop(1);
        return true;
    }
    return false;
}

// Built once on first use; these are the kinds that sourceText reads from ALL_SOURCE, by type.
const QStringList &storedCodeKinds()
{
    static const QStringList kinds{QStringLiteral("FUNCTION"), QStringLiteral("PROCEDURE"),
                                   QStringLiteral("PACKAGE"),  QStringLiteral("PACKAGE BODY"),
                                   QStringLiteral("TYPE"),     QStringLiteral("TYPE BODY"),
                                   QStringLiteral("TRIGGER")};
    return kinds;
}

} // namespace

QString GeneralFloatText(double value)
{
    // The 'g' format gives forms like "1e+27" or "1.5e-07"; the exponent is rewritten with an
    // upper-case E, no plus sign and no leading zeros, so these become "1E27" and "1.5E-7", while
    // "12345" comes back unchanged.
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(u'e');
    if (e < 0)
        return text;
    const int exponent = text.mid(e + 1).toInt();
    return text.left(e) + u'E' + (exponent < 0 ? QStringLiteral("-") : QString()) +
           QString::number(std::abs(exponent));
}

QString DropStatement(const TExplorerObject &o)
{
    // A synonym is dropped as public by its bare name, so its owner is not used; every other kind
    // takes owner, dot and the quoted name.
    if (o.ObjectType == QLatin1String("SYNONYM"))
        return QStringLiteral("DROP PUBLIC SYNONYM ") + o.ObjectName;
    return QStringLiteral("DROP ") + o.ObjectType + u' ' + o.Owner + u'.' +
           quotedIdentifier(o.ObjectName);
}

TObjectDdl::TObjectDdl(TAppContext *context) : m_context(context) {}

QString TObjectDdl::text(const QString &lineBreak) const
{
    // Each line is followed by lineBreak, the last one too, so two lines give "a\r\nb\r\n" and no
    // lines give an empty string.
    QString t;
    for (const QString &l : m_lines)
        t += l + lineBreak;
    return t;
}

void TObjectDdl::clear()
{
    m_lines.clear();
    ShownStructureName.clear();
}

bool TObjectDdl::IsStoredCodeKind(const QString &kind)
{
    return storedCodeKinds().contains(kind);
}

bool TObjectDdl::IsStoredCode(const TExplorerObject &object)
{
    return IsStoredCodeKind(object.ObjectType);
}

bool TObjectDdl::HasSourceText(const TExplorerObject &object)
{
    // A check constraint has a text (its search condition) without being stored code.
    return IsStoredCode(object) || object.ObjectType == QLatin1String("CHECK CONSTRAINT");
}

void TObjectDdl::ShowObject(const TExplorerObject &o)
{
    // The first matching kind wins, and HasSourceText comes last to take stored code and check
    // constraints; any other kind leaves m_lines untouched.
    const QString &kind = o.ObjectType;
    if (kind == QLatin1String("TABLE"))
        ShowTableStructure(o.Owner, o.ObjectName);
    else if (kind == QLatin1String("VIEW"))
        GetViewText(o.Owner, o.ObjectName);
    else if (kind == QLatin1String("MATERIALIZED VIEW"))
        GetMaterializedView(o.Owner, o.ObjectName);
    else if (kind == QLatin1String("TABLE PARTITION"))
        GetPartitions(o.Owner, o.ObjectName);
    else if (kind == QLatin1String("SEQUENCE"))
        GetSequence(o.Owner, o.ObjectName);
    else if (kind == QLatin1String("SYNONYM"))
        GetSynonym(o.ObjectName);
    else if (kind == QLatin1String("INDEX"))
        GetIndex(o.Owner, o.ObjectName);
    else if (kind == QLatin1String("TABLESPACE"))
        GetTablespaceInfo(o.ObjectName);
    else if (kind == QLatin1String("DATAFILE"))
        GetDataFileInfo(o.ObjectName);
    else if (HasSourceText(o))
        GetSourceText(kind, o.Owner, o.ObjectName);
}

void TObjectDdl::GetSequence(const QString &owner, const QString &name)
{
    // Lines are gathered in a local list and assigned only after the reads succeed, so a failing
    // query returns early and keeps the text shown before.
    QStringList l;
    try {
        TOracleQuery *q = m_context->TMPQuery();
        runLines(q, {QStringLiteral("select * from all_sequences"),
                     QStringLiteral("where sequence_owner = '%1'").arg(sqlText(owner)),
                     QStringLiteral("and sequence_name = '%1'").arg(sqlText(name))});
        if (q->eof()) {
            l << QStringLiteral("No sequence found.");
        } else {
            // Fields are read by position from the select * row of ALL_SEQUENCES.
            l << QStringLiteral("CREATE SEQUENCE ") + oracleIdentifier(q->field(1));
            l << QStringLiteral("INCREMENT BY ") + q->field(4);
            l << QStringLiteral("START WITH ") + q->field(8);
            // The maximum goes through GeneralFloatText rather than the raw field text, so a very
            // large maximum is written as, say, "MAXVALUE 1E27"; zero is written as NOMAXVALUE.
            const double maxValue = q->fieldAsFloat(3);
            l << (maxValue == 0 ? QStringLiteral("NOMAXVALUE")
                                : QStringLiteral("MAXVALUE ") + GeneralFloatText(maxValue));
            l << (q->fieldAsFloat(2) == 0 ? QStringLiteral("NOMINVALUE")
                                          : QStringLiteral("MINVALUE ") + q->field(2));
            // Any flag other than exactly "N", an empty value included, writes CYCLE; the ORDER
            // flag below follows the same rule.
            l << (q->field(5) != QLatin1String("N") ? QStringLiteral("CYCLE")
                                                    : QStringLiteral("NOCYCLE"));
            l << (q->fieldAsFloat(7) == 0 ? QStringLiteral("NOCACHE")
                                          : QStringLiteral("CACHE ") + q->field(7));
            l << (q->field(6) != QLatin1String("N") ? QStringLiteral("ORDER")
                                                    : QStringLiteral("NOORDER"));
            l << QStringLiteral("/");
        }
    } catch (...) {
        return;
    }
    m_lines = l;
}

// The synonym is looked up by name alone, across owners, and only the first row read is written; a
// failure keeps the previous text.
void TObjectDdl::GetSynonym(const QString &name)
{
    QStringList l;
    try {
        TOracleQuery *q = m_context->TMPQuery();
        runLines(q, {QStringLiteral("select * from all_synonyms where synonym_name = '%1'")
                         .arg(sqlText(name))});
        if (q->eof()) {
            l << QStringLiteral("No synonym found.");
        } else {
            if (q->field(0) == QLatin1String("PUBLIC"))
                l << QStringLiteral("CREATE PUBLIC SYNONYM ") + oracleIdentifier(q->field(1));
            l << QStringLiteral(" FOR ") + oracleQualifiedName(q->field(2), q->field(3));
            l << QStringLiteral("/");
        }
    } catch (...) {
        return;
    }
    m_lines = l;
}

// Appends to target instead of replacing it; a failure swallowed below keeps the lines appended so
// far.
void TObjectDdl::GetViewDDL(const QString &owner, const QString &view, QStringList &target)
{
    try {
        TOracleQuery *q = m_context->TMPQuery();
        runLines(q, {QStringLiteral("SELECT * FROM ALL_VIEWS"),
                     QStringLiteral("WHERE OWNER = '%1'").arg(sqlText(owner)),
                     QStringLiteral("AND VIEW_NAME = '%1'").arg(sqlText(view))});
        if (q->eof()) {
            target << QStringLiteral("No fields found in this view.");
        } else {
            target << QStringLiteral("CREATE OR REPLACE VIEW ") + oracleIdentifier(q->field(1));
            target << QStringLiteral("AS");
            QString query = q->field(3);
            // Only a closing line break goes, so that "/" stands on its own line; a query that
            // ends in a letter or a parenthesis keeps it.
            chopLineBreak(query);
            target << query;
            target << QStringLiteral("/");
        }
        // A blank line ends the view's text, also after the not-found message.
        target << QString();
    } catch (...) {
    }
}

void TObjectDdl::GetViewText(const QString &owner, const QString &view)
{
    // Nothing is read while the Structure tab is hidden or while this view's text is already
    // shown, so a tab change does not read it twice.
    if (!StructureTabActive || ShownStructureName == view)
        return;
    QStringList l;
    GetViewDDL(owner, view, l);
    // Appended to what m_lines already holds, not assigned.
    m_lines << l;
    // The full statements follow only when a view was found, which the first line's prefix tells
    // apart from the not-found message.
    if (FullDdl && l.value(0).startsWith(QLatin1String("CREATE OR REPLACE VIEW ")))
        GetFullDdl(owner, view, false);
    // Set even when no view was found, so a repeated call for the same name returns early.
    ShownStructureName = view;
}

void TObjectDdl::GetSourceText(const QString &kind, const QString &owner, const QString &name)
{
    // Replaces the whole text, unlike the view text, which appends.
    m_lines = sourceText(kind, owner, name);
}

QStringList TObjectDdl::sourceText(const QString &kind, const QString &owner, const QString &name)
{
    QStringList l;
    TOracleQuery *q = m_context->TMPQuery();
    // Records whether ALL_SOURCE gave at least one line; the trigger step below runs only when it
    // did not.
    bool sourceRows = false;
    if (IsStoredCodeKind(kind)) {
        try {
            runLines(q, {QStringLiteral("select text from all_source"),
                         QStringLiteral("where owner = '%1'").arg(sqlText(owner)),
                         QStringLiteral("and name = '%1'").arg(sqlText(name)),
                         QStringLiteral("and type = '%1'").arg(sqlText(kind)),
                         QStringLiteral("order by line")});
            // The stored text that follows begins with the kind word, so this header line and the
            // first source line together read as one CREATE OR REPLACE statement.
            l << QStringLiteral("CREATE OR REPLACE ");
            for (; !q->eof(); q->next()) {
                QString line = q->field(0);
                chopLineBreak(line);
                l << line;
                sourceRows = true;
            }
        } catch (...) {
        }
    }
    // A server that keeps a trigger's source in ALL_SOURCE has written it whole above; the
    // trigger's dictionary row would write it a second time.
    if (kind == QLatin1String("TRIGGER") && !sourceRows) {
        try {
            runLines(q, {QStringLiteral("select description, when_clause, trigger_body from "
                                        "all_triggers"),
                         QStringLiteral("where owner = '%1'").arg(sqlText(owner)),
                         QStringLiteral("and trigger_name = '%1'").arg(sqlText(name))});
            if (!q->eof()) {
                l << QStringLiteral("TRIGGER ") + q->field(0);
                const QString when = q->field(1);
                // The WHEN line is written only when the trigger has a non-empty condition.
                if (!when.isEmpty())
                    l << QStringLiteral("WHEN (") + when + u')';
                l << q->field(2);
            }
        } catch (...) {
        }
    }
    if (kind == QLatin1String("CHECK CONSTRAINT")) {
        try {
            runLines(q, {QStringLiteral("select search_condition from all_constraints"),
                         QStringLiteral("where owner = '%1'").arg(sqlText(owner)),
                         QStringLiteral("and constraint_name = '%1'").arg(sqlText(name))});
            if (!q->eof()) {
                QString condition = q->field(0);
                // CR LF is turned into LF first so that splitting on LF leaves no CR at the ends
                // of lines.
                condition.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                // The condition replaces the list, so a check constraint's text has no header
                // line.
                l = condition.split(u'\n');
            }
        } catch (...) {
        }
    }
    // The lines are tested joined, so a list holding only empty strings counts as empty; for
    // example, an unknown check constraint leaves the list empty and gives the single line
    // "(Source not available)", while any other text is closed by "/".
    if (!l.join(QString()).isEmpty())
        l << QStringLiteral("/");
    else
        l = QStringList{QStringLiteral("(Source not available)")};
    return l;
}

void TObjectDdl::getRowListing(const QStringList &sql)
{
    QStringList l;
    try {
        TOracleQuery *q = m_context->TMPQuery();
        runLines(q, sql);
        if (q->eof()) {
            // The same message is written for a data file that is not found.
            l << QStringLiteral("No tablespace found.");
        } else {
            // One line per column, the column's name, a blank and its value, in the order of the
            // select.
            for (int i = 0; i < q->fieldCount(); ++i)
                l << q->fieldName(i) + u' ' + q->field(i);
            l << QStringLiteral("/");
        }
    } catch (...) {
        return;
    }
    m_lines = l;
}

void TObjectDdl::GetTablespaceInfo(const QString &name)
{
    // The dba_ views are readable only with the matching privilege; when the read fails,
    // getRowListing returns and the previous text stays.
    getRowListing({QStringLiteral("select * from dba_tablespaces"),
                   QStringLiteral("where tablespace_name = '%1'").arg(sqlText(name))});
}

void TObjectDdl::GetDataFileInfo(const QString &fileName)
{
    getRowListing({QStringLiteral("select * from dba_data_files"),
                   QStringLiteral("where file_name = '%1'").arg(sqlText(fileName))});
}
