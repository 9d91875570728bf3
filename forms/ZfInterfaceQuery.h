#pragma once

// Installs the form layer's side of the dataset (message boxes, finding and
// focusing the control of a column, the child edit dialogs). Running it
// again does nothing more.
void InstalaInterfaceQuery();
