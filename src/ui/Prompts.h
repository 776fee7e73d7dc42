#pragma once

#include <QString>

#include <functional>

// What a dialog that someone waits on is asking.
struct PromptRequest
{
    QString kind;    // the dialog's class, "StatusErrorDialog", "ConfirmExitDialog", ...
    QString title;
    QString message;
    QString details; // e.g. the reason of an error
};

// The seam through which every dialog that a job or the exit waits on is
// asked. The program shows the real dialog; a test installs an answerer that
// returns the button codes (DialogCode) a user would have pressed. Call on
// the user-interface thread (workers go through UiHandoff::sync).
class Prompts
{
public:
    using Answerer = std::function<int(const PromptRequest &)>;

    // Returns the answerer's code when one is installed, else runs showDialog.
    static int ask(const PromptRequest &request, const std::function<int()> &showDialog);

    // An empty answerer brings the real dialogs back.
    static void setAnswerer(Answerer answerer);
};
