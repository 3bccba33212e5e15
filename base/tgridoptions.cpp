/*
 * Holds the grid's NULL text as a singleton, cached from a fixed registry key and read again only
 * when the registry file generation changes; setNullText writes through and emits changed only
 * when the text differs from the cached one.
 */
#include "tgridoptions.h"

#include "tregistry.h"

TGridOptions &TGridOptions::instance()
{
    static TGridOptions options;
    return options;
}

QString TGridOptions::key()
{
    return QStringLiteral("\\Software\\QUILLON\\SQL\\Grid");
}

QString TGridOptions::nullText() const
{
    // Read once: every painted cell asks.
    if (m_readFrom != TRegistry::fileGeneration()) {
        TRegistry reg;
        // A missing key or value gives "(null)", while an empty stored value is kept as empty
        // text.
        m_nullText = reg.openKeyReadOnly(key()) && reg.valueExists(valueName())
                         ? reg.readString(valueName())
                         : defaultNullText();
        m_readFrom = TRegistry::fileGeneration();
    }
    return m_nullText;
}

void TGridOptions::setNullText(const QString &text)
{
    TRegistry reg;
    if (reg.openKey(key()))
        reg.writeString(valueName(), text);
    const bool differs = nullText() != text;
    m_nullText = text;
    if (differs)
        emit changed();
}
