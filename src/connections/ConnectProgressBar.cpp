#include "connections/ConnectProgressBar.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>

LdapConnectionOpener::ProgressView ConnectProgressBar::view(QProgressBar *bar, QLabel *label)
{
    return [bar = QPointer<QProgressBar>(bar), label = QPointer<QLabel>(label)](int step, bool first, bool,
                                                                               const QString &text) {
        if (!bar)
            return;
        if (first)
            bar->setMaximum(5);
        bar->setValue(step);
        if (label)
            label->setText(text);
    };
}
