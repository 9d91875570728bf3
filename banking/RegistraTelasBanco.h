#pragma once

// Registers the bank screens by name; the program runs it once at start-up.
void RegistraTelasBanco();
