#pragma once

#include <QString>

#include <exception>
#include <functional>

// The questions and reports of the tree's entry jobs (delete, rename, copy,
// move), handed to a job by whoever starts it. The program's windows give
// the real dialogs (TreeEntryJobs::standardPrompts), which go through the
// prompt seam, so tests answer them as a user would. Each is called on the
// user-interface thread, except reportEntryError, which a worker calls and
// which waits for the user itself.
struct TreeJobPrompts
{
    // The button codes the dialogs answer with.
    enum Answer {
        Ok = 0,
        Cancel = 1,
        Abort = 7, // the DN conflict dialog's "Cancel Copy" / "Cancel Move"
        NoToAll = 9995,
        No = 9996,
        YesToAll = 9997,
        Yes = 9998,
    };

    // "Confirm" overwrite of an existing entry: Yes, Yes To All, No, No To
    // All or Cancel.
    std::function<int(const QString &message)> askOverwrite;
    // "DN Conflict" for a copy that would land on its source: Ok (newDn set
    // to the name chosen), Cancel or Abort (the third button, whose label is
    // given).
    std::function<int(const QString &conflictingDn, const QString &thirdButton, QString &newDn)> askNewName;
    // A failed step inside a subtree (worker thread; waits for the user):
    // Ok goes on, Abort runs stopJob first.
    std::function<int(std::exception_ptr error, const std::function<void()> &stopJob)> reportEntryError;
    // The error dialog of a job's failure, under the caller's error title.
    std::function<void(const QString &title, const QString &message, std::exception_ptr error)> showError;
    // A message box with the error icon (a refused move, entries left in place).
    std::function<void(const QString &title, const QString &text)> showMessage;
    // A question with Yes and No: Ok (0) for Yes, anything else No.
    std::function<int(const QString &title, const QString &text)> askYesNo;
};
