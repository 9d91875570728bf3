#pragma once

// Results of the program's modal windows (QDialog::exec returns them).
enum TModalResult
{
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrRetry = 4
};
