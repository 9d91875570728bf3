#pragma once

// Installs what the lower layers leave to the form layer: how a validation
// error focuses its control, how the server services show their warnings,
// Enter as a move to the next control, and Qt's own texts in Portuguese
// (Brazilian locale by default). Run once after the QApplication
// exists (the program's start and every widget test); running it again does
// nothing more.
void InstalaFramework();
