/*
 * Builds the OK/Cancel row as a parentless layout; the caller must install it in the dialog, which
 * then owns the layout and its buttons.
 */
#include "dialogbuttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *okCancelRow(QDialog *dialog, const QList<QWidget *> &leading)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : leading)
        row->addWidget(w);
    row->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"));
    // Default button, so Enter in the dialog presses OK.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
