#pragma once

#include "tsqleditor.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A shown editor with a registry of its own in a temporary folder.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Types text and keys as the user would: plain characters one by one.
    void type(const QString &text);
    void key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Puts the caret at a line and column, both from 0.
    void caretAt(int line, int index);

    QTemporaryDir dir;
    std::unique_ptr<TSQLEditor> editor;
};

// Runs action on the next modal dialog once it is shown (exec() blocks the test until then).
void whenModal(std::function<void(QWidget *)> action);
