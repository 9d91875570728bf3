/*
 * Builds the fixed column list of the collection reports. The caller supplies the two date columns
 * and the field behind the "Meu Número" column, and these sit at fixed places among the others.
 */
#include "reports/RelColunasCobranca.h"

namespace {

TRelColuna Coluna(const char* titulo, const char* campo, double largura,
                  Qt::Alignment alinhamento = Qt::AlignLeft)
{
    // Titles are read as UTF-8 because some carry accents. The mask stays empty, so each column
    // shows its field's own display text, and no column is bold.
    return {QString::fromUtf8(titulo), QString::fromLatin1(campo), largura, alinhamento, {}, false};
}

} // namespace

std::vector<TRelColuna> ColunasDeCobranca(const TRelColuna& primeiraData,
                                          const TRelColuna& segundaData,
                                          const QString& campoMeuNumero)
{
    return {
        Coluna("Quadra", "QUADRA", 5),
        Coluna("Lote", "LOTE", 5),
        Coluna("Parcela", "PARCELA", 5, Qt::AlignHCenter),
        Coluna("Contrato", "CONTRATO", 7),
        Coluna("CPF/CNPJ", "CPF_CNPJ", 11),
        Coluna("Sacado", "SACADO", 20),
        primeiraData,
        segundaData,
        Coluna("Valor Titulo", "VALOR_TITULO", 9, Qt::AlignRight),
        Coluna("Valor Pago", "VALOR_PAGO", 9, Qt::AlignRight),
        Coluna("Vl.Juros", "VALOR_JUROS", 7, Qt::AlignRight),
        Coluna("Vl.Desconto", "VALOR_DESCONTO", 7, Qt::AlignRight),
        {QStringLiteral("Meu Número"), campoMeuNumero, 10, Qt::AlignLeft, {}, false},
        Coluna("Nosso Número", "NOSSO_NUMERO_BANCO", 12),
    };
}
