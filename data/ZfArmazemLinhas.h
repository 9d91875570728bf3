#pragma once

#include "data/ZfField.h"

#include <QString>
#include <QVariant>

#include <vector>

// The values of a query's rows, kept column by column in each type's compact
// form (numbers and dates in 8 bytes, texts in one shared UTF-16 buffer), so
// that an open result takes about the memory of its data. Rows are numbered
// from 0 as they are created and live until Limpa.
class TZfArmazemLinhas
{
public:
    void Define(const std::vector<TZfFieldType>& tipos);
    void Limpa();
    // Space for this many rows, reserved before a load.
    void Reserva(int registros);
    // Gives back the spare capacity left by a load.
    void Compacta();
    int NovoRegistro();
    QVariant Le(int registro, int coluna) const;
    // The value must already be of the column's type (TZfField::Converte).
    void Grava(int registro, int coluna, const QVariant& valor);
    std::vector<QVariant> Copia(int registro) const;
    void Restaura(int registro, const std::vector<QVariant>& valores);

private:
    struct Coluna
    {
        TZfFieldType tipo = ftUnknown;
        std::vector<qint64> inteiros;
        std::vector<double> reais;
        std::vector<quint32> inicioTexto;
        std::vector<quint32> tamanhoTexto;
        std::vector<QVariant> outros;
        std::vector<bool> nulo;
    };

    static bool Inteira(TZfFieldType tipo);
    static bool Textual(TZfFieldType tipo);

    std::vector<Coluna> m_colunas;
    QString m_textos;
    int m_registros = 0;
};
