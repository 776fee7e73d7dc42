#include "shell/LinkNotice.h"

#include "connections/ProductLinks.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QMessageBox>

QString LinkNotice::message(const QString &address)
{
    return QStringLiteral("No web browser could be opened for this page. Its address is:\n\n") + address;
}

void LinkNotice::install()
{
    ProductLinks::setNotOpenedReceiver([](const QString &address) {
        Prompts::ask({QStringLiteral("LinkNotice"), title(), message(address), QString()}, [&] {
            QMessageBox box(QMessageBox::Information, title(), message(address), QMessageBox::Ok,
                            QApplication::activeWindow());
            box.setTextFormat(Qt::PlainText);
            box.setTextInteractionFlags(Qt::TextSelectableByMouse);
            return box.exec();
        });
    });
}
