#pragma once

#include <QString>

// Texts of BIFF4 and BIFF5 files are stored in Windows code page 1252.
namespace Codepage1252 {

struct Encoded
{
    int size = 0;       // bytes written
    bool lossy = false; // some character had no code and was written as '?'
};

// Writes text into out (which must hold text.size() bytes); a surrogate pair becomes one '?'.
Encoded encode(QStringView text, char *out);

QByteArray encode(QStringView text, bool *lossy = nullptr);

} // namespace Codepage1252

// BIFF8 keeps a text in 8-bit form when every character is in Latin-1, else in UTF-16.
bool fitsLatin1(QStringView text);
