#pragma once

#include "safefile.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

// A script file of the schema export: UTF-8 text, every line ended with CR LF, an existing file
// replaced. Lines are gathered in a buffer and written in large pieces to a temporary file that
// takes the target's place at close(); an export that fails before close() leaves the target as
// it was, so no half-written script passes for a whole one.
class TExportFile
{
public:
    // Raises EFileError ("path: reason") when the file cannot be created (a missing or
    // read-only folder, a path that names no regular file).
    explicit TExportFile(const QString &path);
    TExportFile(const TExportFile &) = delete;
    TExportFile &operator=(const TExportFile &) = delete;

    void writeLine(const QString &line);
    // Writes what is left and puts the file in place; raises EFileError when it could not be
    // written (a full disk).
    void close();

    QString path() const { return m_file.path(); }

private:
    void flush();

    SafeFile m_file;
    QByteArray m_buffer;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
};
