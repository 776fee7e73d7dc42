#include "certs/CertificateViewerDialog.h"

#include "certs/CertUtil.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CertificateViewerDialog::CertificateViewerDialog(QWidget *parent, const QList<QByteArray> &chain,
                                                 const QString &title)
    : QDialog(parent)
{
    setWindowTitle(title);
    resize(620, 520);
    auto *text = new QPlainTextEdit;
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QStringList parts;
    for (qsizetype i = 0; i < chain.size(); ++i) {
        QString part;
        if (chain.size() > 1)
            part = QStringLiteral("Certificate %1 of %2\n\n").arg(i + 1).arg(chain.size());
        try {
            part += CertUtil::describe(chain[i]);
        } catch (const CertificateException &e) {
            part += QString::fromUtf8(e.what());
        }
        parts.append(part);
    }
    text->setPlainText(parts.join(QStringLiteral("\n")));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
}
