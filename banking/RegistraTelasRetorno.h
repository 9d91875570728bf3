#pragma once

// Registers the return screens by name (called once at start-up).
void RegistraTelasRetorno();
