#pragma once

#include <QString>
#include <QVariant>

// Readers of the INI settings files beside the executable. Files are read
// only; a missing file, section or key gives the default. Section and key
// names are matched without regard to letter case.

enum class TTipoValorINI
{
    Booleano,
    Inteiro,
    Texto,
    Data,
    Hora,
    DataHora,
    PontoFlutuante
};

// A blank name stands for the executable's path with its extension replaced by ".ini".
QString NomeArquivoINI(const QString& arquivo = QString());

// Reads one value of the given kind, opening the file afresh on every call.
// A file with a line longer than the reader takes (199 bytes) is refused
// with EZfErro naming the key, never read cut.
QVariant LerValorINI(TTipoValorINI tipo, const QString& secao, const QString& chave,
                     const QString& arquivo, const QVariant& padrao);

// Text of one key of a file given by its full path; empty when absent.
QString LeIniString(const QString& secao, const QString& chave, const QString& arquivo);
