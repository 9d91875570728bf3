#include "sales/BoletosLote.h"

#include "banking/ZfAbrePdf.h"
#include "banking/ZfEmissaoBoleto.h"
#include "banking/ZfProgressoTela.h"
#include "base/ZfException.h"
#include "data/ZfQuery.h"
#include "forms/ZfDialogs.h"
#include "sales/UDmLote.h"

#include <QScopeGuard>
#include <QStringList>

namespace {

const QString MensagemSalvar =
    QStringLiteral("Salve o lote antes de gerar boletos: o boleto sai dos dados gravados do lote e "
                   "das parcelas.");

// The lot's columns that go into a boleto must be the stored ones.
void ExigeLoteGravado(const TZfQuery& lote)
{
    if (lote.UpdateStatus() == usInserted)
        throw EZfErro(MensagemSalvar);
    for (const char* campo : {"ID_CLIENTE", "CONTRATO", "QUADRA", "LOTE"})
        if (lote.FieldByName(QLatin1String(campo)).Mudou())
            throw EZfErro(MensagemSalvar);
}

// The IDs of the ticked installments in grid order; each must be stored as shown.
std::vector<int> ParcelasMarcadas(TZfQuery& titulo)
{
    std::vector<int> ids;
    for (titulo.First(); !titulo.Eof(); titulo.Next()) {
        if (titulo.FieldByName(QStringLiteral("SELECAO")).AsString() != QLatin1String("1"))
            continue;
        const TZfField& id = titulo.FieldByName(QStringLiteral("ID"));
        if (id.IsNull() || titulo.UpdateStatus() == usInserted)
            throw EZfErro(MensagemSalvar);
        for (int i = 0; i < titulo.FieldCount(); ++i)
            if (titulo.Fields(i).Gravavel() && titulo.Fields(i).Mudou())
                throw EZfErro(MensagemSalvar);
        ids.push_back(id.AsInteger());
    }
    return ids;
}

// What issuance wrote to the installments, shown in the grid.
void MostraNasParcelas(TZfQuery& titulo, const std::vector<TBoletoEmitido>& emitidos)
{
    for (const TBoletoEmitido& emitido : emitidos) {
        if (!emitido.Novo || !titulo.Locate(QStringLiteral("ID"), emitido.IdTitulo))
            continue;
        titulo.Edit();
        titulo.FieldByName(QStringLiteral("VALOR_JUROS")).SetValue(emitido.ValorJuros);
        titulo.FieldByName(QStringLiteral("NOSSO_NUMERO_BANCO")).SetValue(emitido.NossoNumero);
        titulo.Post();
    }
}

// The installments refused by issuance, one line each, numbered as the grid shows them.
QString TextoRecusadas(TZfQuery& titulo, std::vector<TParcelaRecusada> recusadas)
{
    QStringList linhas{QStringLiteral("Não foi gerado boleto para:")};
    for (TParcelaRecusada& recusada : recusadas) {
        if (recusada.Parcela == 0 && titulo.Locate(QStringLiteral("ID"), recusada.IdTitulo))
            recusada.Parcela = titulo.FieldByName(QStringLiteral("PARCELA")).AsInteger();
        linhas << recusada.Texto();
    }
    return linhas.join(QLatin1Char('\n'));
}

} // namespace

void GeraBoletosDoLote(TDmLote& dm, bool negociacao, QWidget* dono)
{
    TZfQuery& titulo = *dm.QuTitulo;
    PostaSeEditando(titulo);
    ExigeLoteGravado(*dm.QuLote);
    std::vector<QString> arquivos;
    QString recusadas;
    {
        const TZfPosicao posicao = SalvaPosicao(titulo);
        titulo.DisableControls();
        const auto restaura = qScopeGuard([&] {
            titulo.EnableControls();
            RestauraPosicao(titulo, posicao);
        });
        TProgressoTela progresso(dono);
        const TEmissao emissao =
            EmiteBoletos(ParcelasMarcadas(titulo),
                         negociacao ? TModoEmissao::Negociacao : TModoEmissao::Normal, &progresso);
        MostraNasParcelas(titulo, emissao.Emitidos);
        if (!emissao.Recusadas.empty())
            recusadas = TextoRecusadas(titulo, emissao.Recusadas);
        if (emissao.Emitidos.empty())
            throw EZfErro(recusadas);
        std::vector<int> boletos;
        for (const TBoletoEmitido& emitido : emissao.Emitidos)
            boletos.push_back(emitido.IdBoleto);
        arquivos = GerarPDFBoletos(boletos, fuPastaBoletos(), &progresso);
    }
    for (const QString& arquivo : arquivos)
        AbreArquivoPdf(arquivo);
    // The boletos of the open installments are out; the clerk learns which were left.
    if (!recusadas.isEmpty())
        MostraAviso(recusadas);
}
