#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>

// A script file of the schema export: UTF-8 text, every line ended with CR LF, an existing file
// overwritten. Lines are gathered in a buffer and written in large pieces; whatever was written
// before a failure is in the file when the writer goes, so an interrupted export leaves complete
// lines behind.
class TExportFile
{
public:
    // Raises std::runtime_error with the path and the system's message when the file cannot be
    // created (a missing or read-only folder).
    explicit TExportFile(const QString &path);
    ~TExportFile();
    TExportFile(const TExportFile &) = delete;
    TExportFile &operator=(const TExportFile &) = delete;

    void writeLine(const QString &line);
    // Flushes and closes; raises when the data could not be written (a full disk).
    void close();

    QString path() const { return m_file.fileName(); }

private:
    void flush();

    QFile m_file;
    QByteArray m_buffer;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
};
