#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <utility>

class QsciScintilla;

// Replaces a word the user has just typed by its pair, ignoring case, and beeps for each
// replacement. The editor calls it when a key ends a word; mouse clicks never correct.
class TAutoCorrect : public QObject
{
    Q_OBJECT

public:
    using Pair = std::pair<QString, QString>; // original, correction
    using Pairs = QList<Pair>;

    explicit TAutoCorrect(QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }

    Pairs pairs() const { return m_pairs; }
    void setPairs(const Pairs &pairs) { m_pairs = pairs; }

    // The correction of word, ignoring case; empty when there is none.
    QString correction(const QString &word) const;

    // Corrects the word that ends at the caret; true when it was replaced.
    bool correctAtCaret(QsciScintilla *editor);

    // Tests listen instead of hearing the beep.
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

    static QString pairToString(const Pair &pair);
    static Pair pairFromString(const QString &text);

private:
    bool m_enabled = true;
    Pairs m_pairs;
    std::function<void()> m_beep;
};
