#pragma once

#include "reports/RelDefinicao.h"

#include <QDate>

struct TIdentificacaoLote;

// The blocks shared by the documents of a lot (payment statement, quitação
// declaration): who issues it, who bought, which lot; the place and date;
// the signature of the company.

// "Empresa", "Comprador" and "Lote" blocks.
std::vector<TRelBloco> fuBlocosIdentificacao(const TIdentificacaoLote& lote);
// "Uberlândia, 14 de dezembro de 2026." at the right.
TRelBloco fuBlocoLocalData(const TIdentificacaoLote& lote, const QDate& data);
// The line to sign with the company's name and document under it.
TRelBloco fuBlocoAssinatura(const TIdentificacaoLote& lote);
