#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QTemporaryDir>
#include <vector>

class TCustomXLSWrite;

namespace xlstest {

struct Record
{
    quint16 type;
    QByteArray body;
    qint64 offset; // of the record header in the stream
};

// The named stream of a compound file, read with a small reader of its own (not the writer's
// code), or the whole file when it is not a compound file.
QByteArray readStream(const QString &path, const QString &streamName);
std::vector<Record> parseRecords(const QByteArray &stream);
std::vector<Record> recordsOf(const std::vector<Record> &records, quint16 type);

// "00 0A ff" -> bytes
QByteArray hex(const char *text);

quint16 word(const QByteArray &body, int offset);
quint32 dword(const QByteArray &body, int offset);

// Runs a script of this folder with /usr/bin/python3; returns its exit code, output in *output.
int runPython(const QString &script, const QStringList &arguments, QString *output);

// Writes a JSON file describing the cells a workbook must hold, for check_workbook.py.
// sheets: [{"name": ..., "cells": [[row, column, text], ...]}]
QString writeExpectation(const QTemporaryDir &dir, const QString &stream, const QJsonArray &sheets);

} // namespace xlstest
