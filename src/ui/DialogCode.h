#pragma once

// The return codes of the program's own dialogs. They are fixed numbers that
// the callers compare against; Qt's QDialog::Accepted (1) equals Cancel here,
// so a dialog's exec() result is never compared with these directly.
namespace DialogCode {
enum Code : int {
    Ok = 0,
    Cancel = 1,
    Abort = 7, // a dialog's extra stop button ("Abort", "Cancel Copy", ...)
    Details = 13,
    Always = 1038,
    ThisSessionOnly = 1037,
    EndConnection = 1039,
    SkipOne = 9911,
    SkipAllErrors = 9912,
    NoToAll = 9995,
    No = 9996,
    YesToAll = 9997,
    Yes = 9998,
    CopySql = 10980,
    RetrieveSql = 10981,
    Export = 11011,
};
}
