#pragma once

#include <QApplication>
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
