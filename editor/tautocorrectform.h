/*
 * Declares the auto-correction dialog. It keeps its own copy of the pairs and exposes its widgets
 * through accessors, so callers can drive it directly.
 */
#pragma once

#include "tautocorrect.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

// "Auto Correction": the pairs of typed words and their replacements.
class TAutoCorrectForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAutoCorrectForm(QWidget *parent = nullptr);

    // Returns the list as edited so far, whether or not the dialog was accepted.
    TAutoCorrect::Pairs pairs() const { return m_pairs; }
    void setPairs(const TAutoCorrect::Pairs &pairs);

    QTableWidget *table() const { return PairList; }
    QLineEdit *originalEdit() const { return OriginalEdit; }
    QLineEdit *correctionEdit() const { return CorrectionEdit; }
    QPushButton *addButton() const { return AddBtn; }
    QPushButton *removeButton() const { return RemoveBtn; }

private:
    void fillTable();
    void PairListSelect();
    void AddBtnClick();
    void RemoveBtnClick();

    TAutoCorrect::Pairs m_pairs;
    QTableWidget *PairList;
    QLineEdit *OriginalEdit;
    QLineEdit *CorrectionEdit;
    QPushButton *AddBtn;
    QPushButton *RemoveBtn;
};
