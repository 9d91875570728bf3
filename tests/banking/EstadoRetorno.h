#pragma once

#include <QString>

// Everything a return run may change, as one text to compare before and
// after: the counts of stored events and processed files, and the status,
// settlement date and amount of every installment and status of every boleto.
QString EstadoDoRetorno();
