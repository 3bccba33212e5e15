#pragma once

#include <QString>
#include <QStringView>

// The search of find and replace on plain text, apart from the controls it acts on: what the
// dialogs ask for, the upper-casing of a case-insensitive search, and the scan itself.

// What the find and replace dialogs ask for.
struct TFindOptions
{
    bool down = true;
    bool matchCase = false;
    bool wholeWord = false;
    bool replace = false;    // the replace dialog's Replace button
    bool replaceAll = false; // its Replace All button
};

// Word characters are the digits and the letters A to Z and a to z; everything else, "_", "$",
// "#" and every character above code 127 included, delimits words.
bool isWordCharacter(QChar c);

// Upper-cases as the case-insensitive search compares: Latin-1 through a 256-entry table, any
// other character (a surrogate pair as one) by its own upper-case form.
QString searchUpper(QStringView text);

// Searches buffer for text, forward from the end of the selection or backward from its start;
// with whole word only at word starts, skipping the word in which the search starts. The offset
// of the match, or -1.
qsizetype ScanBuffer(QStringView buffer, qsizetype selStart, qsizetype selLength, QStringView text,
                     const TFindOptions &options);

// ScanBuffer on a buffer that is the front of a longer text: after is the character that follows
// it (for the whole-word test at its end), or -1 at the text's real end.
qsizetype ScanBufferFront(QStringView buffer, qsizetype selStart, qsizetype selLength,
                          QStringView text, const TFindOptions &options, int after);
