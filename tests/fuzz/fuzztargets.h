#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

// The parsers and writers that take outside text, each as one function of arbitrary bytes: it
// runs the code on them and checks what must hold for any input, returning a description of
// the first rule broken, or empty text. libFuzzer calls them with generated inputs; the test
// suite replays the saved inputs through the same functions.
QString fuzzSqlTranslator(QByteArrayView data);
QString fuzzScriptSplitter(QByteArrayView data);
QString fuzzFindScan(QByteArrayView data);
QString fuzzWorkbookWriter(QByteArrayView data);
QString fuzzNames(QByteArrayView data);

struct FuzzTarget
{
    const char *name; // the folder of its inputs under tests/fuzz
    QString (*run)(QByteArrayView data);
};
const QList<FuzzTarget> &fuzzTargets();
