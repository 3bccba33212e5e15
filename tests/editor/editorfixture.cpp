/*
 * Gives each editor test a fresh TSQLEditor, shown at 500 by 300 and focused, with the registry
 * file in the test's own temporary folder, and drives it with simulated key presses. TearDown
 * destroys the editor before it clears the registry path. whenModal keeps re-arming zero-delay
 * timers until a modal widget is active.
 */
#include "editorfixture.h"

#include "tregistry.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

void EditorTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    TRegistry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
    editor = std::make_unique<TSQLEditor>();
    editor->resize(500, 300);
    editor->show();
    editor->setFocus();
}

void EditorTest::TearDown()
{
    editor.reset();
    TRegistry::setFilePath(QString());
}

void EditorTest::type(const QString &text)
{
    for (QChar c : text) {
        // A newline is sent as a Return key press, so the editor's own Enter handling runs.
        if (c == u'\n')
            QTest::keyClick(editor.get(), Qt::Key_Return);
        else
            QTest::keyClicks(editor.get(), QString(c));
    }
}

void EditorTest::key(Qt::Key k, Qt::KeyboardModifiers mods)
{
    QTest::keyClick(editor.get(), k, mods);
}

void EditorTest::caretAt(int line, int index)
{
    editor->setCursorPosition(line, index);
}

void whenModal(std::function<void(QWidget *)> action)
{
    QTimer::singleShot(0, [action] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            // No modal widget is active yet, so the check is queued again for the next pass of the
            // event loop.
            whenModal(action);
            return;
        }
        action(w);
    });
}
