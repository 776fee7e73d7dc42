/*
 * Sends a question to the installed answerer, or else to the real dialog.
 */
#include "ui/Prompts.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex answererLock;
Prompts::Answerer installedAnswerer;
} // namespace

int Prompts::ask(const PromptRequest &request, const std::function<int()> &showDialog)
{
    // Called from a copy after unlocking, so an answerer may itself call Prompts without deadlock.
    Answerer answerer;
    {
        QMutexLocker locker(&answererLock);
        answerer = installedAnswerer;
    }
    return answerer ? answerer(request) : showDialog();
}

void Prompts::setAnswerer(Answerer answerer)
{
    QMutexLocker locker(&answererLock);
    installedAnswerer = std::move(answerer);
}
