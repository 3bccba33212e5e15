#pragma once

#include <QJsonArray>
#include <QString>

class QTemporaryDir;

// Two independent readers (xlrd and gnumeric) read back exactly these cells ([row, column, text])
// of the one sheet "Sheet1" of the BIFF5 workbook, every one on an XF that exists; a test failure
// says what differs.
void expectTransferWorkbook(const QTemporaryDir &dir, const QString &file, const QJsonArray &cells);
// The same for a workbook of the stream ("Book", "Workbook", or "" for a BIFF4 file) and the
// sheets ([{"name": ..., "cells": [[row, column, text], ...]}, ...]).
void expectWorkbookSheets(const QTemporaryDir &dir, const QString &file, const QString &stream,
                          const QJsonArray &sheets);
