/*
 * Reads and writes 16- and 32-bit little-endian values at a byte offset in a record body, whatever
 * the host's byte order. Offsets are not range-checked.
 */
#pragma once

#include <QtEndian>
#include <cstring>

// Little-endian stores into a record body.
inline void putWord(quint8 *body, int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, body + offset);
}

inline void putLong(quint8 *body, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, body + offset);
}

inline quint16 getWord(const quint8 *body, int offset)
{
    return qFromLittleEndian<quint16>(body + offset);
}

inline quint32 getLong(const quint8 *body, int offset)
{
    return qFromLittleEndian<quint32>(body + offset);
}
