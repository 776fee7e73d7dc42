#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// Calls onShown with the first modal dialog of class Dialog that the
// application shows, found by a 10 ms timer of owner's, which stops then.
// The timer is returned, so that a caller may stop it when no dialog came.
template <typename Dialog> QTimer *whenModalShows(QObject *owner, std::function<void(Dialog *)> onShown)
{
    auto *poll = new QTimer(owner);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, owner, [poll, onShown = std::move(onShown)] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        onShown(dialog);
    });
    poll->start();
    return poll;
}

// Reads the first message box the application shows into title and text
// (either may be null) and closes it with OK once its opening has returned.
inline QTimer *closeMessageBoxWhenShown(QObject *owner, QString *title, QString *text)
{
    return whenModalShows<QMessageBox>(owner, [title, text](QMessageBox *box) {
        if (title)
            *title = box->windowTitle();
        if (text)
            *text = box->text();
        QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Ok); });
    });
}
