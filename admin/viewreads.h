#pragma once

#include <QStringList>
#include <functional>

class QWidget;

// The first reads of an administration window, from views that a user without DBA rights may
// not read: a read that fails is noted with the view's name and the server's text, and the
// window opens all the same with that list empty; report() then names every view that failed,
// in one message.
class TViewReads
{
public:
    // Runs read; false when the database refused it.
    bool read(const QString &view, const std::function<void()> &read);
    void report(QWidget *parent) const;

private:
    QStringList m_unread;
};
