#pragma once

#include <QString>

// Places in statement texts that the driver changed before sending them: the server names the
// place of an error in the text it was sent, the user wants it in the text written.

// The place in original (an index from 1 into the text) of the place pos in changed, a text
// made from original by replacing some of its tokens: positions in tokens that both texts share
// map exactly, a place inside a replaced stretch maps to the start of what it replaced. 0 stays
// 0.
int originalPosition(const QString &original, const QString &changed, int pos);

// The index from 1 into text (UTF-16) of the character number pos from 1, as PostgreSQL counts
// characters; and the reverse.
int textIndexOfCharacter(const QString &text, int pos);
int characterOfTextIndex(const QString &text, int index);
